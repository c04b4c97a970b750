#include "spreadsheet/xlsx/CellReader.h"

#include "spreadsheet/formula/FormulaHandler.h"
#include "spreadsheet/formula/tokens/ReferenceAdjusting.h"

namespace Xlsx {

using Sml::TST_CellFormulaType;
using Sml::TST_CellType;

namespace {

/// Turns days since 1899-12-30 into the workbook's own count. A mere time of day is the same in all of them.
double ToWorkbookDate(double days, bool date1904) {
    constexpr int DaysUntil1904 = 1462;
    constexpr int FirstOfMarch1900 = 61; // Before it, the 1900 system has not yet counted its false leap day.
    if (days < 1)
        return days;
    return date1904 ? days - DaysUntil1904 : days - (days < FirstOfMarch1900);
}

uint8_t TableOptionsOf(const Sml::TCT_CellFormula& table) {
    return uint8_t(table.Del1 | table.Del2 << 1 | table.Dt2D << 2 | table.Dtr << 3);
}

} // namespace

TCellReader::TCellReader(TLoad& load, TXc12DataWorksheet& sheet)
    : FLoad(load), FSheet(sheet), FStyleCount(load.Manager.StyleSheet.XFs.Count()) {}

void TCellReader::Listen(TXPGReader& reader) {
    reader.Stream(FCell, [this] { DoCell(); });
    reader.Stream(FRow, [this] { DoRow(); });
}

void TCellReader::DoRow() {
    const int row = CurrentRow();
    TXLSMMURowHeader header = FRow.Header();
    header.Style = uint16_t(ValidStyle(header.Style));
    if (header != TXLSMMURowHeader() && row <= XLSMaxRow && !FLoad.Manager.DirectRead)
        FSheet.Cells.SetRow(row, header);
    FNext = {0, row + 1};
}

void TCellReader::DoCell() {
    const std::optional<TXLSCellRef> position = NextPosition();
    if (!position)
        return DropCell();
    const TXLSCellRef at = *position;
    const bool mayHaveFormula = (FCell.F || !FArrayFormulas.empty()) && FLoad.FormulaRoom > 0;
    std::optional<TXLSCellFormula> formula = mayHaveFormula ? FormulaAt(at) : std::nullopt;
    if (formula)
        Spend(*formula);
    if (FLoad.Manager.DirectRead)
        FireCell(at, formula);
    else if (formula)
        StoreFormula(at, std::move(*formula));
    else
        StoreValue(at, ValidStyle(FCell.S));
}

/// Once the room is used up, cells keep only their results.
void TCellReader::Spend(const TXLSCellFormula& formula) {
    FLoad.FormulaRoom -= int64_t(sizeof formula) + formula.Ptgs.size();
    if (FLoad.FormulaRoom <= 0)
        FLoad.Manager.Errors.Warning(QStringLiteral("There are too many formulas."), TXLSMessage::DamagedPart);
}

void TCellReader::FireCell(TXLSCellRef at, const std::optional<TXLSCellFormula>& formula) {
    TXLSEventCell cell{FSheet.Index(), at.Col, at.Row, Value(), FCell.F ? FCell.F->Content : QString()};
    if (cell.Formula.isEmpty() && formula && formula->IsCompiled())
        cell.Formula = FLoad.Formulas.DecodeFormula(AsBytes(formula->Ptgs), FSheet.Index(), true);
    if (formula || cell.Value != TXLSCellValue())
        FLoad.Manager.FireReadCellEvent(cell);
}

void TCellReader::StoreFormula(TXLSCellRef at, TXLSCellFormula formula) {
    // An empty text result is an empty value element of a text formula. A formula without a value element, or with
    // an empty one of another type, was never calculated. Until the workbook is, and where it cannot be, the cell
    // says that it has no result rather than show 0.
    const bool hasValue = FCell.V && (!FCell.V->empty() || FCell.T == TST_CellType::stctStr);
    const bool isUncalculated = !hasValue && FCell.Is.IsEmpty();
    if (isUncalculated)
        FLoad.Manager.ResultsMissing = true;
    FSheet.Cells.StoreFormula(at.Col, at.Row, ValidStyle(FCell.S), std::move(formula),
                              isUncalculated ? TXLSCellValue(errNA) : Value());
}

void TCellReader::StoreValue(TXLSCellRef at, int style) {
    const bool isInline = FCell.T == TST_CellType::stctInlineStr && (!FCell.Is.IsEmpty() || !FCell.V);
    if (const int index = isInline ? AddSharedString(FCell.Is, FLoad.Manager) : StringIndex(); index >= 0)
        FSheet.Cells.StoreString(at.Col, at.Row, style, index);
    else
        FSheet.Cells.StoreValue(at.Col, at.Row, style, Value());
}

/// One past the last row for all that lie beyond the sheet.
int TCellReader::CurrentRow() const {
    return int(std::min<int64_t>(FRow.R > 0 ? FRow.R - 1 : FNext.Row, XLSMaxRow + 1));
}

std::optional<TXLSCellRef> TCellReader::NextPosition() {
    std::optional<TXLSCellRef> at = FCell.R.empty() ? TXLSCellRef{FNext.Col, CurrentRow()} : ParseCellRef(FCell.R);
    if (!at)
        at = ParseCellRef(FromUtf8(FCell.R).trimmed().toUpper());
    if (!at || !ValidCellRef(at->Col, at->Row))
        return std::nullopt;
    FNext = {at->Col + 1, at->Row};
    return at;
}

/// A cell that lies outside the sheet costs only itself; the sheet is named once among what was left out.
void TCellReader::DropCell() {
    if (!std::exchange(FDroppedCells, true)) {
        FLoad.Manager.Errors.Warning(QStringLiteral("%1: a cell lies outside the sheet.").arg(FSheet.Name),
                                     TXLSMessage::DamagedPart);
        FLoad.Manager.LeaveOut(FSheet.Name);
    }
}

int TCellReader::ValidStyle(int style) const {
    return style >= 0 && style < FStyleCount ? style : 0;
}

/// -1 unless the cell holds a shared string that exists.
int TCellReader::StringIndex() const {
    const int64_t index =
        FCell.T == TST_CellType::stctS ? XpgTryStrToInt(FCell.V.value_or(std::string())).value_or(-1) : -1;
    if (index >= 0 && !FLoad.LostStringsPart.isEmpty())
        throw EFormatError(QStringLiteral("Can not find file %1 in ZIP").arg(FLoad.LostStringsPart));
    return index >= 0 && index < FLoad.SharedStringCount ? int(index) : -1;
}

TXLSCellValue TCellReader::Value() const {
    if (!FCell.Is.IsEmpty() && (!FCell.V || FCell.T == TST_CellType::stctInlineStr))
        return RstToFontRuns(FCell.Is, FLoad.Manager.StyleSheet).Text;
    if (const int index = StringIndex(); index >= 0)
        return FLoad.Manager.SST.GetItemText(index).toString();
    TXLSCellValue value = CellValueOf(FCell.T, FCell.V.value_or(std::string()));
    // Errors newer than the format are #VALUE! to other readers, and their own in the value's metadata.
    if (FCell.T == TST_CellType::stctE && FCell.Vm > 0 && size_t(FCell.Vm) <= FLoad.ValueErrorBlocks.size())
        if (const TXc12CellError error = FLoad.ValueErrorBlocks[FCell.Vm - 1]; error != errUnknown)
            value = error;
    if (double* days = FCell.T == TST_CellType::stctD ? std::get_if<double>(&value) : nullptr)
        *days = ToWorkbookDate(*days, FLoad.Manager.Date1904());
    return value;
}

/// Nothing for a plain value, which is also what remains of a formula that is lost.
std::optional<TXLSCellFormula> TCellReader::FormulaAt(TXLSCellRef at) {
    if (const std::optional<Sml::TCT_CellFormula>& read = FCell.F) {
        const bool hasText = !read->Content.isEmpty();
        if (read->T == TST_CellFormulaType::stcftShared)
            return SharedFormula(at, *read);
        if (read->T == TST_CellFormulaType::stcftDataTable || (read->T == TST_CellFormulaType::stcftArray && hasText))
            return AreaFormula(at, *read);
        if (hasText)
            return TXLSCellFormula{.Formula = read->Content};
    }
    if (const TFilledArea* filled = FindFilledArea(at))
        return TXLSCellFormula{.FormulaType = filled->ChildType, .Parent = filled->Master};
    return std::nullopt;
}

std::optional<TXLSCellFormula> TCellReader::SharedFormula(TXLSCellRef at, const Sml::TCT_CellFormula& read) {
    if (!read.Content.isEmpty()) {
        const QByteArray ptgs = FLoad.Formulas.EncodeFormula(read.Content, FSheet.Index());
        // Some writers repeat the text in the cells that share it; only the first has the area.
        if (read.Ref.Assigned())
            FSharedFormulas[read.Si] = {at, read.Ref, ptgs};
        return TXLSCellFormula{.Ptgs = ptgs, .Formula = ptgs.isEmpty() ? read.Content : QString()};
    }
    const auto found = FSharedFormulas.find(read.Si);
    if (found == FSharedFormulas.end())
        return std::nullopt;
    const TXLSSharedFormula& master = found->second;
    if (master.Ptgs.isEmpty() || !master.ApplyArea.Contains(at.Col, at.Row))
        return std::nullopt;
    QByteArray ptgs = master.Ptgs;
    AdjustCell({reinterpret_cast<uint8_t*>(ptgs.data()), size_t(ptgs.size())}, at.Row - master.Ref.Row,
               at.Col - master.Ref.Col);
    return TXLSCellFormula{.Ptgs = std::move(ptgs)};
}

TXLSCellFormula TCellReader::AreaFormula(TXLSCellRef at, const Sml::TCT_CellFormula& read) {
    const bool isTable = read.T == TST_CellFormulaType::stcftDataTable;
    TXLSCellFormula formula{.FormulaType = isTable ? xcftDataTable : xcftArray, .Formula = read.Content};
    const TXLSCellArea area = read.Ref.Contains(at.Col, at.Row) ? read.Ref : TXLSCellArea::OfCell(at.Col, at.Row);
    formula.TargetRef = area;
    formula.Spills = !isTable && FCell.Cm > 0 && size_t(FCell.Cm) <= FLoad.DynamicArrayBlocks.size() &&
                     FLoad.DynamicArrayBlocks[FCell.Cm - 1];
    if (isTable) {
        formula.TableOptions = TableOptionsOf(read);
        formula.R1 = read.R1.value_or(formula.R1);
        formula.R2 = read.R2.value_or(formula.R2);
    }
    if (!area.IsCell()) {
        FArrayFormulas.erase(FArrayFormulas.lower_bound(area.Col1), FArrayFormulas.upper_bound(area.Col2));
        FArrayFormulas[area.Col1] = {area, at, isTable ? xcftDataTableChild : xcftArrayChild};
    }
    return formula;
}

const TCellReader::TFilledArea* TCellReader::FindFilledArea(TXLSCellRef at) const {
    const auto after = FArrayFormulas.upper_bound(at.Col);
    if (after == FArrayFormulas.begin())
        return nullptr;
    const TFilledArea& filled = std::prev(after)->second;
    return filled.Area.Contains(at.Col, at.Row) && filled.Master != at ? &filled : nullptr;
}

} // namespace Xlsx
