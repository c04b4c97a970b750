#include "spreadsheet/biff/reading/SheetSettings.h"

#include "spreadsheet/biff/reading/Hyperlinks.h"

#include <set>

namespace Biff {

namespace {

constexpr uint16_t ProtectionFeature = 2;
constexpr double WidthUnitsPerDigit = 256;

// [MS-XLS] 2.5.104, in the order of their bits. A set bit allows what the model's flag forbids.
constexpr bool TXc12SheetProtection::*ProtectionFlags[] = {
    &TXc12SheetProtection::Objects,
    &TXc12SheetProtection::Scenarios,
    &TXc12SheetProtection::FormatCells,
    &TXc12SheetProtection::FormatColumns,
    &TXc12SheetProtection::FormatRows,
    &TXc12SheetProtection::InsertColumns,
    &TXc12SheetProtection::InsertRows,
    &TXc12SheetProtection::InsertHyperlinks,
    &TXc12SheetProtection::DeleteColumns,
    &TXc12SheetProtection::DeleteRows,
    &TXc12SheetProtection::SelectLockedCells,
    &TXc12SheetProtection::Sort,
    &TXc12SheetProtection::AutoFilter,
    &TXc12SheetProtection::PivotTables,
    &TXc12SheetProtection::SelectUnlockedCells,
};

TXLSCellArea ReadCell(TByteReader& in) {
    const int row = in.U16();
    return TXLSCellArea::OfCell(std::min<int>(in.U16(), XLSMaxCol97), row);
}

TXc12PaneEnum ReadPaneKind(TByteReader& in) {
    return TXc12PaneEnum(Bits(in.U8(), 0, 2));
}

void ReadColumns(const TReadContext& context, TByteReader in, TXc12Columns& columns) {
    TXc12Column column{in.U16(), std::min<int>(in.U16(), XLSMaxCol97), in.U16() / WidthUnitsPerDigit,
                       context.Style(in.U16())};
    const uint16_t flags = in.U16();
    column.OutlineLevel = Bits(flags, 8, 3);
    column.Options.Set(xcoHidden, Bit(flags, 0));
    column.Options.Set(xcoCustomWidth, Bit(flags, 1));
    column.Options.Set(xcoCollapsed, Bit(flags, 12));
    if (column.Min <= column.Max)
        columns.Add(column);
}

TXLSCellArea ReadDimension(const TReadContext& context, TByteReader in) {
    const auto readRow = [&] { return int(std::min<uint32_t>(context.IsBiff8() ? in.U32() : in.U16(), XLSMaxRow)); };
    const int row1 = readRow();
    const int row2 = std::max(readRow() - 1, 0);
    return {in.U16(), row1, std::max(in.U16() - 1, 0), row2};
}

void ReadWindow2(const TReadContext& context, TByteReader in, TXc12DataWorksheet& model) {
    TXc12SheetView& view = model.View();
    const uint16_t flags = in.U16();
    view.ShowFormulas = Bit(flags, 0);
    view.ShowGridLines = Bit(flags, 1);
    view.ShowRowColHeaders = Bit(flags, 2);
    view.Pane.State = Bit(flags, 3) ? x12psFrozen : x12psSplit;
    view.ShowZeros = Bit(flags, 4);
    view.DefaultGridColor = Bit(flags, 5);
    view.RightToLeft = Bit(flags, 6);
    view.ShowOutlineSymbols = Bit(flags, 7);
    view.TabSelected = Bit(flags, 9);
    if (Bit(flags, 11)) {
        view.View = x12svtPageBreakPreview;
        if (model.CustomSheetViews.empty())
            model.CustomSheetViews.push_back({.View = x12svtPageBreakPreview});
    }
    view.TopLeftCell = ReadCell(in);
    if (context.IsBiff8()) {
        view.ColorId = uint16_t(in.U32());
        view.ZoomScalePageLayoutView = in.U16();
        view.ZoomScaleNormal = in.U16();
        // 0 stands for 100 %. SCL, which follows, tells the zoom of the view that the sheet was left in.
        if (view.ZoomScaleNormal > 0)
            view.ZoomScale = view.ZoomScaleNormal;
    }
}

// [MS-XLS] 2.4.247: the zoom as a fraction. It is the page-break preview's when the sheet was left in that view;
// the grid shows the normal view, whose zoom WINDOW2 holds.
void ReadScl(TByteReader in, TXc12SheetView& view) {
    const int numerator = in.I16();
    const int denominator = in.I16();
    if (numerator > 0 && denominator > 0 && view.View != x12svtPageBreakPreview)
        view.ZoomScale = int(std::lround(100.0 * numerator / denominator));
}

void ReadPane(TByteReader in, TXc12Pane& pane) {
    pane.XSplit = in.U16();
    pane.YSplit = in.U16();
    pane.TopLeftCell = ReadCell(in);
    pane.ActivePane = ReadPaneKind(in);
}

TXc12Selection ReadSelection(TByteReader in) {
    TXc12Selection selection{ReadPaneKind(in), ReadCell(in), in.U16()};
    const int count = in.U16();
    if (count > 0)
        selection.SQRef.clear();
    for (int i = 0; i < count; ++i)
        selection.SQRef.Add(ReadNarrowArea(in));
    selection.ActiveCellId = std::min(selection.ActiveCellId, int(selection.SQRef.size()) - 1);
    return selection;
}

bool ReadViewSetting(const TReadContext& context, const TRecord& record, TXc12DataWorksheet& model) {
    if (record.Id == TRecId::Window2)
        ReadWindow2(context, record.Reader(), model);
    else if (record.Id == TRecId::Scl)
        ReadScl(record.Reader(), model.View());
    else if (record.Id == TRecId::Pane)
        ReadPane(record.Reader(), model.View().Pane);
    else if (record.Id == TRecId::Selection)
        model.View().Selection.push_back(ReadSelection(record.Reader()));
    else
        return false;
    return true;
}

double ReadMargin(TByteReader& in) {
    constexpr double MaxInches = 49;
    const double inches = in.F64();
    if (!(inches >= 0 && inches <= MaxInches))
        throw EFormatError("A margin is out of range.");
    return inches;
}

// [MS-XLS] 2.4.257
void ReadSetup(TByteReader in, TXc12DataWorksheet& model) {
    TXc12PageSetup setup{in.U16(), in.U16(), in.I16(), in.U16(), in.U16()};
    const uint16_t flags = in.U16();
    setup.PageOrder = Bit(flags, 0) ? x12poOverThenDown : x12poDownThenOver;
    setup.Orientation = Bit(flags, 1) || Bit(flags, 6) ? x12oPortrait : x12oLandscape;
    setup.BlackAndWhite = Bit(flags, 3);
    setup.Draft = Bit(flags, 4);
    setup.CellComments = !Bit(flags, 5) ? x12ccNone : Bit(flags, 9) ? x12ccAtEnd : x12ccAsDisplayed;
    setup.UseFirstPageNumber = Bit(flags, 7);
    setup.Errors = TXc12PrintError(Bits(flags, 10, 2));
    if (!in.AtEnd()) { // Before BIFF5 the record ends here.
        setup.HorizontalDpi = in.U16();
        setup.VerticalDpi = in.U16();
        model.PageMargins.Header = ReadMargin(in);
        model.PageMargins.Footer = ReadMargin(in);
        setup.Copies = in.U16();
    }
    if (Bit(flags, 2)) { // The printer's settings were never set.
        setup.PaperSize = int(psA4);
        setup.Scale = 100;
        setup.HorizontalDpi = setup.VerticalDpi = 600;
        setup.Copies = 1;
        setup.Orientation = x12oPortrait;
    }
    model.PageSetup = setup;
}

void ReadBreaks(const TReadContext& context, TByteReader in, TXc12PageBreaks& breaks) {
    for (int count = in.U16(); count > 0; --count) {
        const int id = in.U16();
        breaks.push_back(context.IsBiff8() ? TXc12Break{id, in.U16(), in.U16(), true}
                                           : TXc12Break{id, 0, UINT16_MAX, true});
    }
}

void ReadSheetOptions(uint16_t flags, TXc12SheetPr& sheet) {
    sheet.PageSetupPr.AutoPageBreaks = Bit(flags, 0);
    sheet.OutlinePr.ApplyStyles = Bit(flags, 5);
    sheet.OutlinePr.SummaryBelow = Bit(flags, 6);
    sheet.OutlinePr.SummaryRight = Bit(flags, 7);
    sheet.PageSetupPr.FitToPage = Bit(flags, 8);
}

bool ReadPrintSetting(const TReadContext& context, const TRecord& record, TXc12DataWorksheet& model) {
    TByteReader in = record.Reader();
    const auto set = [](auto& setting, const auto& value) {
        setting = value;
        return true;
    };
    switch (record.Id) {
    case TRecId::PrintHeaders:
        return set(model.PrintOptions.Headings, in.U16() == 1);
    case TRecId::PrintGridLines:
        return set(model.PrintOptions.GridLines, in.U16() == 1);
    case TRecId::GridSet:
        return set(model.PrintOptions.GridLinesSet, in.U16() == 1);
    case TRecId::HCenter:
        return set(model.PrintOptions.HorizontalCentered, in.U16() == 1);
    case TRecId::VCenter:
        return set(model.PrintOptions.VerticalCentered, in.U16() == 1);
    case TRecId::LeftMargin:
        return set(model.PageMargins.Left, ReadMargin(in));
    case TRecId::RightMargin:
        return set(model.PageMargins.Right, ReadMargin(in));
    case TRecId::TopMargin:
        return set(model.PageMargins.Top, ReadMargin(in));
    case TRecId::BottomMargin:
        return set(model.PageMargins.Bottom, ReadMargin(in));
    case TRecId::Header:
        return set(model.HeaderFooter.OddHeader, in.AtEnd() ? QString() : context.CountedText(in));
    case TRecId::Footer:
        return set(model.HeaderFooter.OddFooter, in.AtEnd() ? QString() : context.CountedText(in));
    case TRecId::HorizontalPageBreaks:
    case TRecId::VerticalPageBreaks:
        ReadBreaks(context, in, record.Id == TRecId::HorizontalPageBreaks ? model.RowBreaks : model.ColBreaks);
        return true;
    case TRecId::Setup:
        ReadSetup(in, model);
        return true;
    default:
        return false;
    }
}

// [MS-XLS] 2.4.112: the header's data may be left out, and then the protection keeps its defaults.
void ReadProtection(TByteReader in, TXc12SheetProtection& protection) {
    if (in.At(12).U16() != ProtectionFeature || in.At(15).U32() == 0)
        return;
    const uint16_t allowed = in.At(19).U16();
    int bit = 0;
    for (const auto flag : ProtectionFlags)
        protection.*flag = !Bit(allowed, bit++);
}

} // namespace

bool ReadSheetSetting(const TReadContext& context, const TRecord& record, TXc12DataWorksheet& model, TSheet& sheet) {
    TByteReader in = record.Reader();
    switch (record.Id) {
    case TRecId::ColInfo:
        ReadColumns(context, in, model.Columns);
        break;
    case TRecId::DefColWidth:
        model.SheetFormatPr.BaseColWidth = std::min<int>(in.U16(), UINT8_MAX);
        break;
    case TRecId::StandardWidth:
        model.SheetFormatPr.DefaultColWidth = in.U16() / WidthUnitsPerDigit;
        break;
    case TRecId::DefaultRowHeight:
        model.SheetFormatPr.DefaultRowHeight = in.At(2).U16() / 20.0;
        break;
    case TRecId::Dimensions:
        sheet.Dimension = ReadDimension(context, in);
        break;
    case TRecId::MergedCells:
        std::ranges::copy(ReadAreas(in), std::back_inserter(model.MergedCells));
        break;
    case TRecId::HLink:
        model.Hyperlinks.push_back(ReadHyperlink(in, context.Stream.NextIf(TRecId::HLinkTooltip)));
        break;
    case TRecId::WsBool:
        ReadSheetOptions(in.U16(), model.SheetPr);
        break;
    case TRecId::SheetExt:
        sheet.TabColor = uint8_t(Bits(in.At(16).U8(), 0, 7));
        model.SheetPr.TabColor = IndexColorToXc12Color(sheet.TabColor);
        break;
    case TRecId::Password:
        model.SheetProtection.Password = in.U16();
        break;
    case TRecId::FeatHdr:
        ReadProtection(in, model.SheetProtection);
        break;
    default:
        return ReadViewSetting(context, record, model) || ReadPrintSetting(context, record, model);
    }
    return true;
}

void RemoveRepeatedAreas(std::vector<TXLSCellArea>& areas) {
    std::set<std::array<int, 4>> seen;
    std::erase_if(areas, [&](const TXLSCellArea& a) { return !seen.insert({a.Col1, a.Row1, a.Col2, a.Row2}).second; });
}

} // namespace Biff
