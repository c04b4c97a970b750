#include "spreadsheet/engine/sheet/PrintSettings.h"

#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/formula/tokens/Ptgs.h"

#include <set>

namespace {

const struct TPaper {
    std::vector<TXc12PaperSize> Sizes;
    QSizeF Centimetres;
} Papers[] = {
    {{psA4, psA4Small, psA4Transverse}, {21.0, 29.7}},
    {{psLetter, psLetterSmall, psNote, psLetterTransverse}, {21.6, 27.9}},
    {{psTabloid, psLedger, ps11X17}, {27.9, 43.2}},
    {{psLegal}, {21.6, 35.6}},
    {{psStatement}, {14.0, 21.6}},
    {{psExecutive}, {18.4, 26.7}},
    {{psA3, psA3Transverse}, {29.7, 42.0}},
    {{psA5, psA5Transverse}, {14.8, 21.0}},
    {{psB4}, {25.0, 35.4}},
    {{psB5, psB5transverse}, {18.2, 25.7}},
    {{psFolio, psFanfoldLglGerman}, {21.6, 33.0}},
    {{psQuarto}, {21.5, 27.5}},
    {{ps10X14}, {25.4, 35.6}},
    {{psEnv10}, {10.5, 24.1}},
    {{psEnvDL}, {11.0, 22.0}},
    {{psEnvC5}, {16.2, 22.9}},
    {{psEnvC3}, {32.4, 45.8}},
    {{psEnvC4}, {22.9, 32.4}},
    {{psEnvC6}, {11.4, 16.2}},
    {{psEnvC65}, {11.4, 22.9}},
    {{psEnvB4, psISO_B4}, {25.0, 35.3}},
    {{psEnvB5}, {17.6, 25.0}},
    {{psEnvB6}, {17.6, 12.5}},
    {{psEnvItaly}, {11.0, 23.0}},
    {{psJapanesePostcard}, {10.0, 14.8}},
    {{psEnvInvite}, {22.0, 22.0}},
    {{psAPlus}, {22.7, 35.6}},
    {{psBPlus}, {30.5, 48.7}},
    {{psA4Plus}, {21.0, 33.0}},
    {{psA3Extra, psA3ExtraTransverse}, {32.2, 44.5}},
    {{psA5Extra}, {17.4, 23.5}},
    {{psB5Extra}, {20.1, 27.6}},
    {{psA2}, {42.0, 59.4}},
};

const TPaper* FindPaper(TXc12PaperSize size) {
    const auto found =
        std::ranges::find_if(Papers, [&](const TPaper& paper) { return std::ranges::count(paper.Sizes, size); });
    return found == std::end(Papers) ? nullptr : found;
}

std::vector<int> SortedIds(const TXc12PageBreaks& breaks) {
    std::set<int> ids;
    for (const TXc12Break& pageBreak : breaks)
        ids.insert(pageBreak.Id);
    return {ids.begin(), ids.end()};
}

} // namespace

void TXLSPrintSettings::Clear() const {
    TXc12DataWorksheet& sheet = FSheet.Xc12Sheet();
    sheet.PageSetup = {};
    sheet.HeaderFooter = {};
    sheet.PageMargins = {};
    sheet.PrintOptions = {};
    sheet.ColBreaks.clear();
    sheet.RowBreaks.clear();
    ClearPrintArea();
    ClearPrintTitles();
}

TXc12PaperSize TXLSPrintSettings::PaperSize() const {
    const int size = FSheet.Xc12Sheet().PageSetup.PaperSize;
    return size > 0 && size <= int(psA3ExtraTransverse) ? TXc12PaperSize(size)
                                                        : FSheet.Workbook().Manager().DefaultPaperSz();
}

QSizeF TXLSPrintSettings::PaperSizeDim() const {
    const TPaper* paper = FindPaper(PaperSize());
    return (paper ? paper : FindPaper(FSheet.Workbook().Manager().DefaultPaperSz()))->Centimetres;
}

QMarginsF TXLSPrintSettings::MarginsCm() const {
    const TXc12PageMargins& margins = FSheet.Xc12Sheet().PageMargins;
    return QMarginsF(margins.Left, margins.Top, margins.Right, margins.Bottom) * CmPerInch;
}

void TXLSPrintSettings::SetMarginsCm(const QMarginsF& margins) const {
    const QMarginsF inches = margins / CmPerInch;
    TXc12PageMargins& stored = FSheet.Xc12Sheet().PageMargins;
    stored = {inches.left(), inches.right(), inches.top(), inches.bottom(), stored.Header, stored.Footer};
}

void TXLSPrintSettings::PrintArea(const TXLSCellArea& area) const {
    Define(bnPrintArea, {AreaToRefStr(area, XLSAllAbsolute)});
}

std::optional<TXLSLineRange> TXLSPrintSettings::GetPrintTitlesCols() const {
    for (const TXLSCellArea& area : AreasOf(bnPrintTitles))
        if (area.Width() < FSheet.Workbook().MaxColCount())
            return TXLSLineRange{area.Col1, area.Col2};
    return {};
}

std::optional<TXLSLineRange> TXLSPrintSettings::GetPrintTitlesRows() const {
    for (const TXLSCellArea& area : AreasOf(bnPrintTitles))
        if (area.Height() < FSheet.Workbook().MaxRowCount())
            return TXLSLineRange{area.Row1, area.Row2};
    return {};
}

void TXLSPrintSettings::PrintTitles(std::optional<TXLSLineRange> cols, std::optional<TXLSLineRange> rows) const {
    QStringList references;
    if (cols)
        references << ColsToRefStr(cols->First, cols->Last, true);
    if (rows)
        references << RowsToRefStr(rows->First, rows->Last, true);
    Define(bnPrintTitles, references);
}

std::vector<int> TXLSPrintSettings::HorizPagebreaks() const {
    return SortedIds(FSheet.Xc12Sheet().RowBreaks);
}

std::vector<int> TXLSPrintSettings::VertPagebreaks() const {
    return SortedIds(FSheet.Xc12Sheet().ColBreaks);
}

void TXLSPrintSettings::AddHorizPagebreak(int row) const {
    FSheet.Xc12Sheet().RowBreaks.push_back({row, 0, XLSMaxCol, true});
}

void TXLSPrintSettings::AddVertPagebreak(int col) const {
    FSheet.Xc12Sheet().ColBreaks.push_back({col, 0, XLSMaxRow, true});
}

// A definition that is more than a list of references, such as one with OFFSET, names no area here.
TBaseCellAreas TXLSPrintSettings::AreasOf(TXc12BuiltInName name) const {
    const TXc12DefinedNames& names = FSheet.Workbook().Manager().Workbook.DefinedNames;
    const int index = names.FindBuiltIn(name, FSheet.Index());
    TBaseCellAreas areas;
    if (index < 0)
        return areas;
    try {
        for (TXLSIteratePtgs walk(AsBytes(names[index].Ptgs)); walk.Next();) {
            const TPtg& token = walk.CurrPtgs();
            const TXLSCellArea area{token.Ref.First.Col, token.Ref.First.Row, token.Ref.Last.Col, token.Ref.Last.Row};
            if (token.IsFunction() || token.Id == xptgRange)
                return {};
            if (token.IsReference() && !token.Ref.IsLost && ValidCellArea(area))
                areas.Add(NormalizeArea(area));
        }
    } catch (const EFormatError&) {
        return {};
    }
    return areas;
}

void TXLSPrintSettings::Define(TXc12BuiltInName name, QStringList references) const {
    TXc12DefinedNames& names = FSheet.Workbook().Manager().Workbook.DefinedNames;
    int index = names.FindBuiltIn(name, FSheet.Index());
    if (references.isEmpty()) {
        if (index >= 0)
            names.Delete(index);
        return;
    }
    if (index < 0) {
        index = names.Count();
        names.Add(name, FSheet.Index());
    }
    for (QString& reference : references)
        reference.prepend(FSheet.Xc12Sheet().QuotedName() + u'!');
    FSheet.Workbook().Names().SetDefinition(index, references.join(u','));
}
