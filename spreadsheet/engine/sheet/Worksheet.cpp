#include "spreadsheet/engine/sheet/Worksheet.h"

#include "base/Rounding.h"
#include "spreadsheet/engine/Workbook.h"

namespace {

constexpr int MaxSheetNameLength = 31;

[[noreturn]] void RefuseCell() {
    throw EError("Cell is missing/is of wrong type");
}

} // namespace

TXLSWorksheet::TXLSWorksheet(TXLSWorkbook& owner, TXc12DataWorksheet& sheet) : FOwner(owner), FSheet(sheet) {}

TXc12DataStyleSheet& TXLSWorksheet::Styles() const {
    return FOwner.Manager().StyleSheet;
}

void TXLSWorksheet::SetName(const QString& name) {
    const QString cut = name.left(MaxSheetNameLength);
    if (const TXLSWorksheet* other = FOwner.SheetByName(cut); other && other != this)
        return FOwner.Errors().Warning(cut, TXLSMessage::DuplicateSheetName);
    // Formulas that are still text know the sheet by its old name.
    FOwner.CompileFormulas();
    FSheet.Name = cut;
}

int TXLSWorksheet::StyleAt(int col, int row) const {
    if (const TXLSCellItem* cell = MMUCells().FindCell(col, row))
        return cell->Style();
    if (const TXLSMMURowHeader* header = MMUCells().FindRow(row); header && header->Style != 0)
        return header->Style;
    const TXc12Column* column = FSheet.Columns.Find(col);
    return column ? column->Style : 0;
}

TXLSCellType TXLSWorksheet::GetCellType(int col, int row) const {
    const TXLSCellItem* cell = MMUCells().FindCell(col, row);
    return cell ? cell->CellType() : xctNone;
}

QString TXLSWorksheet::GetAsString(int col, int row) const {
    const TXLSCellItem* cell = MMUCells().FindCell(col, row);
    if (!cell)
        return {};
    return FOwner.ShowFormulas && cell->IsFormula() ? GetAsFormula(col, row) : FOwner.Texts().Plain(MMUCells(), *cell);
}

QString TXLSWorksheet::GetAsFmtString(int col, int row) const {
    const TXLSCellItem* cell = MMUCells().FindCell(col, row);
    return cell ? GetFormatString(*cell, row).Text : QString();
}

TMaskedText TXLSWorksheet::GetFormatString(const TXLSCellItem& cell, int row, int width,
                                           const std::optional<QString>& numberFormat) const {
    if (FOwner.ShowFormulas && cell.IsFormula())
        return {GetAsFormula(cell.Col(), row)};
    TXLSCellTexts& texts = FOwner.Texts();
    return texts.Formatted(MMUCells(), cell, numberFormat ? texts.Mask(*numberFormat) : texts.MaskOfStyle(cell.Style()),
                           width);
}

bool TXLSWorksheet::IsDateTime(int col, int row) const {
    const TXLSCellItem* cell = MMUCells().FindCell(col, row);
    return cell && cell->CellType() != xctBlank && FOwner.Texts().MaskOfStyle(cell->Style()).IsDateTime();
}

bool TXLSWorksheet::GetAsBoolean(int col, int row) const {
    return NeedCell(col, row, xctBoolean).Boolean();
}

TXc12CellError TXLSWorksheet::GetAsError(int col, int row) const {
    return NeedCell(col, row, xctError).Error();
}

double TXLSWorksheet::GetAsFloat(int col, int row) const {
    return NeedCell(col, row, xctFloat).Float();
}

int TXLSWorksheet::GetAsInteger(int col, int row) const {
    return Round(GetAsFloat(col, row));
}

QString TXLSWorksheet::GetAsFormula(int col, int row) const {
    if (GetCellType(col, row) < xctFloatFormula)
        RefuseCell();
    return FOwner.Formulas().CellFormulaText(Index(), col, row);
}

TXLSCellFormulaType TXLSWorksheet::GetFormulaType(int col, int row) const {
    const TXLSCellItem* cell = MMUCells().FindCell(col, row);
    if (cell && !cell->IsFormula())
        throw EError("Cell is not formula");
    return cell ? MMUCells().GetFormula(*cell)->FormulaType : xcftNormal;
}

void TXLSWorksheet::SetAsVariant(int col, int row, const TXLSCellValue& value) {
    MMUCells().StoreValue(col, row, NewCellStyle(col, row), value);
    NoteChange(col, row);
}

void TXLSWorksheet::SetAsDateTime(int col, int row, double value) {
    StoreDateTime(col, row, NewCellStyle(col, row), value);
    NoteChange(col, row);
}

void TXLSWorksheet::StoreDateTime(int col, int row, int style, double value) {
    const bool hasDate = value >= 1;
    const bool hasTime = value != std::floor(value);
    if (!FOwner.DefaultFormat && !FOwner.Texts().MaskOfStyle(style).IsDateTime()) {
        TXc12XF format = Styles().XFs[style];
        format.NumFmt = !hasDate  ? TXc12NumberFormats::Time
                        : hasTime ? TXc12NumberFormats::DateAndTime
                                  : TXc12NumberFormats::ShortDate;
        style = Styles().XFs.FindOrAdd(format);
    }
    MMUCells().StoreFloat(col, row, style, hasDate && FOwner.Manager().Date1904() ? value - DaysFrom1900To1904 : value);
}

void TXLSWorksheet::SetAsFormula(int col, int row, const QString& formula) {
    const QByteArray ptgs = FOwner.Formulas().EncodeUserFormula(formula, Index());
    if (ptgs.isEmpty())
        return;
    MMUCells().StoreFormula(col, row, NewCellStyle(col, row), {.Ptgs = ptgs});
    NoteChange(col, row);
}

int TXLSWorksheet::NewCellStyle(int col, int row) const {
    const TXLSCellItem* cell = MMUCells().FindCell(col, row);
    return FOwner.DefaultFormat && (!cell || cell->Style() == 0) ? *FOwner.DefaultFormat : StyleAt(col, row);
}

const TXLSCellItem& TXLSWorksheet::NeedCell(int col, int row, TXLSCellType valueType) const {
    const TXLSCellItem* cell = MMUCells().FindCell(col, row);
    if (!cell || cell->ValueType() != valueType)
        RefuseCell();
    return *cell;
}
