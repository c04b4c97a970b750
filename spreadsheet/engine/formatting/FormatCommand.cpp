#include "spreadsheet/engine/formatting/FormatCommand.h"

#include "base/Errors.h"
#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/sheet/Worksheet.h"
#include "spreadsheet/model/Lookup.h"

namespace {

/// The points that a row needs beyond the size of its font.
constexpr double RowPadding = 4;

TXLSWorksheet& NeedSheet(TXLSWorksheet* sheet) {
    if (!sheet)
        throw EError("No worksheet defined fo Apply");
    return *sheet;
}

TXLSCellArea ClampToSheet(const TXLSCellArea& area) {
    return NormalizeArea({std::clamp(area.Col1, 0, XLSMaxCol), std::clamp(area.Row1, 0, XLSMaxRow),
                          std::clamp(area.Col2, 0, XLSMaxCol), std::clamp(area.Row2, 0, XLSMaxRow)});
}

TCmdBorderSides SidesAt(const TXLSCellArea& area, int col, int row) {
    TCmdBorderSides sides = {col == area.Col2 ? cbsRight : cbsInsideVert,
                             row == area.Row2 ? cbsBottom : cbsInsideHoriz};
    sides.Set(cbsLeft, col == area.Col1);
    sides.Set(cbsTop, row == area.Row1);
    return sides;
}

} // namespace

/// One application of a command to one area. It builds each format and each rich text once.
class TXLSCmdFormat::TPass {
public:
    TPass(const TXLSCmdFormat& command, const TXLSCellArea& area)
        : Sheet(NeedSheet(command.FSheet)), Area(ClampToSheet(area)), FCommand(command), FStyles(Sheet.Styles()),
          FChangesFont(command.Font.Assigned()) {
        Sheet.Workbook().ReleaseUnusedStyles();
    }

    TXLSWorksheet& Sheet;
    const TXLSCellArea Area;

    /// For a whole row or column, whose every cell gets all the lines that are drawn.
    int LineXF(int own) { return MakeXF(own, FCommand.Border.DrawnSides()); }

    void FormatCell(int col, int row) {
        TXLSCellMMU& cells = Sheet.MMUCells();
        const auto cell = cells.FindCell(col, row);
        const int xf = MakeXF(cell ? cell->Style() : 0, SidesAt(Area, col, row));
        if (!cell)
            cells.StoreBlank(col, row, xf);
        else if (FChangesFont && FCommand.Mode == xcfmMerge && !cells.GetFontRuns(*cell).empty())
            cells.StoreString(col, row, xf, MakeRichText(cell->StringIndex()));
        else
            cells.SetStyle(col, row, xf);
    }

    void FormatStoredCells() {
        Sheet.MMUCells().ForEachCell(Area, [&](int row, const TXLSCellItem& cell) { FormatCell(cell.Col(), row); });
    }

    void GrowRow(int index) const {
        if (!FCommand.SetRowHeight || !FChangesFont)
            return;
        TXLSRow row = Sheet.Rows()[index];
        if (row.CustomHeight() || row.HeightPt() >= FMaxFontSize + RowPadding)
            return;
        row.SetHeightPt(FMaxFontSize + RowPadding);
        // The user did not choose this height, so a still larger font may change it again.
        Sheet.MMUCells().ChangeRow(index, [](TXLSMMURowHeader& header) { header.Options.Set(xroCustomHeight, false); });
    }

    void GrowRows() const {
        for (int row = Area.Row1; row <= Area.Row2; ++row)
            GrowRow(row);
    }

private:
    int MakeXF(int own, TCmdBorderSides sides) {
        const int base = FCommand.Mode == xcfmMerge ? own : 0;
        const auto [known, isNew] = FXFs.try_emplace({base, sides.Bits()});
        if (isNew) {
            known->second = FStyles.EndEdit(base, FCommand.MakeFormat(base, sides));
            FMaxFontSize = std::max(FMaxFontSize, FStyles.FontOf(known->second).Size);
        }
        return known->second;
    }

    // A new text, since cells outside the area may share the old one.
    int MakeRichText(int index) {
        const auto [known, isNew] = FRichTexts.try_emplace(index);
        if (!isNew)
            return known->second;
        TXc12DataSST& strings = FCommand.FManager.SST;
        const auto ownRuns = strings.GetFontRuns(index);
        TXc12FontRuns runs(ownRuns.begin(), ownRuns.end());
        for (TXc12FontRun& run : runs) {
            if (run.Font == TXc12FontRun::OwnFont)
                continue;
            TXc12Font font = FStyles.Fonts[run.Font];
            FCommand.Font.ApplyTo(font);
            run.Font = FStyles.Fonts.FindOrAdd(font);
        }
        return known->second = strings.AddFormattedString(strings.GetItemText(index).toString(), std::move(runs));
    }

    const TXLSCmdFormat& FCommand;
    TXc12DataStyleSheet& FStyles;
    const bool FChangesFont;
    double FMaxFontSize = 0;
    std::map<std::pair<int, unsigned>, int> FXFs; ///< By the base XF and the sides.
    std::map<int, int> FRichTexts;                ///< By the shared string that they replace.
};

const TXLSDefaultFormat* TXLSDefaultFormats::Find(QStringView name) const {
    const auto found = std::ranges::find_if(*this, [&](const auto& format) { return SameText(format.Name, name); });
    return found == end() ? nullptr : &*found;
}

void TXLSCmdFormat::BeginEdit(TXLSWorksheet* sheet) {
    if (sheet)
        FSheet = sheet;
    Clear();
}

void TXLSCmdFormat::ForgetSheet(const TXLSWorksheet& sheet) {
    if (FSheet == &sheet)
        FSheet = nullptr;
}

TXLSDefaultFormat TXLSCmdFormat::AddAsDefault(const QString& name) {
    const TXLSDefaultFormat added{name, FManager.StyleSheet.EndEdit(0, Sample())};
    std::erase_if(Defaults, [&](const TXLSDefaultFormat& format) { return SameText(format.Name, name); });
    return Defaults.emplace_back(added);
}

void TXLSCmdFormat::Apply() {
    for (const TXLSCellArea& area : NeedSheet(FSheet).SelectedAreas()) {
        if (area.IsColumn())
            ApplyCols(area.Col1, area.Col2);
        else if (area.IsRow())
            ApplyRows(area.Row1, area.Row2);
        else
            Apply(area);
    }
}

void TXLSCmdFormat::Apply(const TXLSCellArea& area) {
    TPass pass(*this, area);
    for (int row = pass.Area.Row1; row <= pass.Area.Row2; ++row)
        for (int col = pass.Area.Col1; col <= pass.Area.Col2; ++col)
            pass.FormatCell(col, row);
    pass.GrowRows();
}

void TXLSCmdFormat::ApplyCols(int col1, int col2) {
    TPass pass(*this, TXLSCellArea::OfColumns(col1, col2));
    pass.Sheet.Xc12Sheet().Columns.Change(pass.Area.Col1, pass.Area.Col2,
                                          [&](TXc12Column& column) { column.Style = pass.LineXF(column.Style); });
    pass.FormatStoredCells();
    const TXLSCellMMU& cells = pass.Sheet.MMUCells();
    for (int row = cells.NextRow(0); row >= 0; row = cells.NextRow(row + 1))
        if (!cells.RowCells(row, pass.Area.Col1, pass.Area.Col2).empty())
            pass.GrowRow(row);
}

void TXLSCmdFormat::ApplyRows(int row1, int row2) {
    TPass pass(*this, TXLSCellArea::OfRows(row1, row2));
    for (int index = pass.Area.Row1; index <= pass.Area.Row2; ++index) {
        TXLSRow row = pass.Sheet.Rows()[index];
        row.StoreXF(pass.LineXF(row.Style()));
    }
    pass.FormatStoredCells();
    pass.GrowRows();
}

TXc12CellFormat TXLSCmdFormat::MakeFormat(int base, TCmdBorderSides sides) const {
    TXc12CellFormat format = FManager.StyleSheet.BeginEdit(base);
    if (NumberFormat)
        format.NumberFormat = *NumberFormat;
    Font.ApplyTo(format.Font);
    Fill.ApplyTo(format.Fill);
    Border.ApplyTo(format.Border, sides);
    Alignment.ApplyTo(format.Alignment);
    Protection.ApplyTo(format.Protection);
    return format;
}
