#include "spreadsheet/engine/sheet/Worksheet.h"

#include "base/Rounding.h"
#include "spreadsheet/biff/BIFF5.h"
#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/sheet/RefAccess.h"
#include "spreadsheet/formula/biff/BiffTranslator.h"

#include <QRandomGenerator>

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
    if (Biff::TBIFF5* book = FOwner.BIFF())
        book->RenameSheet(Index(), cut);
}

TXLSRefAccess TXLSWorksheet::ByRef() {
    return TXLSRefAccess(*this);
}

void TXLSWorksheet::Clear() {
    Edit().ClearData();
    PrintSettings().Clear();
    FSheet.Clear();
    if (Biff::TBIFF5* book = FOwner.BIFF())
        book->ClearDrawing(Index());
    FSelectedAreas = {};
}

int TXLSWorksheet::StyleAt(int col, int row) const {
    if (const auto cell = MMUCells().FindCell(col, row))
        return cell->Style();
    if (const auto header = MMUCells().FindRow(row); header && header->Style != 0)
        return header->Style;
    const TXc12Column* column = FSheet.Columns.Find(col);
    return column ? column->Style : 0;
}

TXLSCellType TXLSWorksheet::GetCellType(int col, int row) const {
    const auto cell = MMUCells().FindCell(col, row);
    return cell ? cell->CellType() : xctNone;
}

QString TXLSWorksheet::GetAsString(int col, int row) const {
    const auto cell = MMUCells().FindCell(col, row);
    if (!cell)
        return {};
    return FOwner.ShowFormulas && cell->IsFormula() ? GetAsFormula(col, row) : FOwner.Texts().Plain(MMUCells(), *cell);
}

QString TXLSWorksheet::GetAsFmtString(int col, int row) const {
    const auto cell = MMUCells().FindCell(col, row);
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
    const auto cell = MMUCells().FindCell(col, row);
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
    const auto cell = MMUCells().FindCell(col, row);
    if (cell && !cell->IsFormula())
        throw EError("Cell is not formula");
    return cell ? MMUCells().GetFormula(*cell)->FormulaType : xcftNormal;
}

void TXLSWorksheet::SetAsVariant(int col, int row, const TXLSCellValue& value) {
    MMUCells().StoreValue(col, row, BeginChange(col, row), value);
}

void TXLSWorksheet::SetAsDateTime(int col, int row, double value) {
    StoreDateTime(col, row, BeginChange(col, row), value);
}

void TXLSWorksheet::StoreDateTime(int col, int row, int style, double value) {
    const bool hasDate = value >= 1;
    const bool hasTime = value != std::floor(value);
    constexpr double SecondsPerDay = 24 * 60 * 60;
    const bool hasSeconds = std::fmod(std::round(value * SecondsPerDay), 60) != 0;
    if (!FOwner.DefaultFormat) {
        TXc12XF format = Styles().XFs[style];
        // A time of day alone shows its seconds where it has them; a date shows its time to the minute.
        format.NumFmt = !hasDate  ? hasSeconds ? TXc12NumberFormats::TimeWithSeconds : TXc12NumberFormats::Time
                        : hasTime ? TXc12NumberFormats::DateAndTime
                                  : TXc12NumberFormats::ShortDate;
        style = Styles().XFs.FindOrAdd(format);
    }
    MMUCells().StoreFloat(col, row, style, FOwner.Manager().ToDateSystem(value));
}

void TXLSWorksheet::StoreTypedNumber(int col, int row, int style, const TTypedNumber& number) {
    if (!number.Mask.isEmpty() && !FOwner.DefaultFormat && Styles().XFs[style].NumFmt == 0) {
        TXc12XF format = Styles().XFs[style];
        format.NumFmt = Styles().NumFmts.FindOrAddReleasable(number.Mask);
        style = Styles().XFs.FindOrAdd(format);
    }
    MMUCells().StoreFloat(col, row, style, number.Value);
}

void TXLSWorksheet::StoreFormula(int col, int row, const QString& formula, bool dynamic) {
    // An .xls workbook takes what its own tokens can say: 256 columns, 65,536 rows and the functions of that format.
    // The cell keeps what those tokens say, as it would had it been read from the file.
    QByteArray ptgs;
    QByteArray biffPtgs;
    if (const Biff::TBIFF5* biff = FOwner.BIFF()) {
        try {
            biffPtgs = biff->EncodeFormula(formula, Index());
        } catch (const EError& refusal) {
            // The message puts its reason on a line of its own, with the line end of that format.
            throw EError(refusal.Message().replace(u'\r', u'\n'));
        }
    }
    // A dynamic array spills, which those tokens cannot say: its own are kept.
    if (!biffPtgs.isEmpty() && !dynamic) {
        try {
            ptgs = TranslateBiffFormula(AsBytes(biffPtgs), {}, {.Manager = FOwner.Manager()},
                                        {TBiffFormulaOwner::TKind::Cell, col, row});
        } catch (const EFormatError& fault) {
            throw EError(QStringLiteral("Error in formula %1\n%2").arg(formula, fault.Message()));
        }
    } else {
        ptgs = FOwner.Formulas().EncodeUserFormula(formula, Index());
    }
    if (ptgs.isEmpty())
        return;
    if (!dynamic)
        return SetAsPtgs(col, row, ptgs);
    MMUCells().StoreFormula(
        col, row, BeginChange(col, row),
        {.FormulaType = xcftArray, .Ptgs = ptgs, .TargetRef = TXLSCellArea::OfCell(col, row), .Spills = true});
}

void TXLSWorksheet::SetAsPtgs(int col, int row, const QByteArray& ptgs) {
    MMUCells().StoreFormula(col, row, BeginChange(col, row), {.Ptgs = ptgs});
}

void TXLSWorksheet::InsertColValues(int col, int row, std::span<const TXLSCellValue> values) {
    for (const TXLSCellValue& value : values)
        SetAsVariant(col, row++, value);
}

void TXLSWorksheet::InsertRowValues(int col, int row, std::span<const TXLSCellValue> values) {
    for (const TXLSCellValue& value : values)
        SetAsVariant(col++, row, value);
}

void TXLSWorksheet::InsertAreaValues(int col, int row, std::span<const std::vector<TXLSCellValue>> columns) {
    for (const auto& values : columns)
        InsertColValues(col++, row, values);
}

void TXLSWorksheet::FillRandom(const TXLSCellArea& area, int limit) {
    for (int row = area.Row1; row <= area.Row2; ++row)
        for (int col = area.Col1; col <= area.Col2; ++col)
            SetAsFloat(col, row, QRandomGenerator::global()->bounded(std::max(limit, 1)));
}

QString TXLSWorksheet::CalculateAsString(int col, int row) const {
    return FOwner.Formulas().EvaluateFormulaStr(Index(), col, row);
}

std::optional<TXLSCellFormula> TXLSWorksheet::FormulaFilling(int col, int row, TXLSCellRef* owner) const {
    const auto formulaAt = [&](TXLSCellRef position) {
        const auto cell = MMUCells().FindCell(position.Col, position.Row);
        return cell ? MMUCells().GetFormula(*cell) : std::nullopt;
    };
    TXLSCellRef at{col, row};
    std::optional<TXLSCellFormula> formula = formulaAt(at);
    if (formula && formula->IsChild()) {
        at = formula->Parent;
        formula = formulaAt(at);
    }
    if (owner)
        *owner = at;
    return formula;
}

std::optional<TXLSCellArea> TXLSWorksheet::ArrayAt(int col, int row) const {
    const std::optional<TXLSCellFormula> formula = FormulaFilling(col, row);
    const bool fillsMore = formula && formula->FormulaType != xcftNormal && formula->TargetRef.Contains(col, row) &&
                           !formula->TargetRef.IsCell();
    return fillsMore ? std::optional(formula->TargetRef) : std::nullopt;
}

TXLSWorksheet::TSpillPart TXLSWorksheet::SpillPartAt(int col, int row) const {
    TXLSCellRef owner;
    const std::optional<TXLSCellFormula> formula = FormulaFilling(col, row, &owner);
    if (!formula || !formula->Spills || formula->IsChild())
        return TSpillPart::None;
    return owner == TXLSCellRef{col, row} ? TSpillPart::Anchor : TSpillPart::Spilled;
}

void TXLSWorksheet::ClearSpill(TXLSCellRef anchor) {
    TXLSCellMMU& cells = MMUCells();
    const auto cell = cells.FindCell(anchor.Col, anchor.Row);
    std::optional<TXLSCellFormula> formula = cell ? cells.GetFormula(*cell) : std::nullopt;
    if (!formula || !formula->Spills)
        return;
    const TXLSCellArea area = std::exchange(formula->TargetRef, TXLSCellArea::OfCell(anchor.Col, anchor.Row));
    cells.SetFormula(anchor.Col, anchor.Row, *formula);
    std::vector<TXLSCellRef> spilled;
    cells.ForEachCell(area, [&](int row, const TXLSCellItem& item) {
        const std::optional<TXLSCellFormula> child = cells.GetFormula(item);
        if (child && child->IsChild() && child->Parent == anchor)
            spilled.push_back({item.Col(), row});
    });
    for (const TXLSCellRef& position : spilled) {
        cells.ClearCell(position.Col, position.Row);
        NoteChange(position.Col, position.Row);
    }
}

void TXLSWorksheet::DissolveArrays(const TXLSCellArea& area) {
    TXLSCellMMU& cells = MMUCells();
    const auto dissolve = [&](int row, const TXLSCellItem& cell) {
        if (cell.IsFormula() && cells.GetFormula(cell)->FormulaType != xcftNormal) {
            cells.StoreValue(cell.Col(), row, cell.Style(), cells.GetValue(cell));
            NoteChange(cell.Col(), row);
        }
    };
    // What a dynamic array spilled gives way to what is typed over it, which then stands in its way.
    std::vector<TXLSCellRef> anchors;
    cells.ForEachCell(area, [&](int row, const TXLSCellItem& cell) {
        TXLSCellRef owner;
        const std::optional<TXLSCellFormula> formula =
            cell.IsFormula() ? FormulaFilling(cell.Col(), row, &owner) : std::nullopt;
        if (formula && formula->Spills) {
            if (area.Contains(owner.Col, owner.Row))
                anchors.push_back(owner);
        } else if (const auto array = cell.IsFormula() ? ArrayAt(cell.Col(), row) : std::nullopt) {
            cells.ForEachCell(*array, dissolve);
        }
    });
    for (const TXLSCellRef& anchor : anchors)
        ClearSpill(anchor);
}

int TXLSWorksheet::BeginChange(int col, int row) {
    if (!ValidCellRef(col, row))
        throw EError(XLSMessageText(TXLSMessage::InvalidCellRef, ColRowToRefStr(col, row)));
    DissolveArrays(TXLSCellArea::OfCell(col, row));
    NoteChange(col, row);
    return NewCellStyle(col, row);
}

int TXLSWorksheet::NewCellStyle(int col, int row) const {
    const auto cell = MMUCells().FindCell(col, row);
    return FOwner.DefaultFormat && (!cell || cell->Style() == 0) ? *FOwner.DefaultFormat : InheritedStyle(col, row);
}

int TXLSWorksheet::InheritedStyle(int col, int row) const {
    const TXc12Column* column = MMUCells().FindCell(col, row) ? nullptr : FSheet.Columns.Find(col);
    return column && column->Style != 0 ? column->Style : StyleAt(col, row);
}

TXLSCellItem TXLSWorksheet::NeedCell(int col, int row, TXLSCellType valueType) const {
    const auto cell = MMUCells().FindCell(col, row);
    if (!cell || cell->ValueType() != valueType)
        RefuseCell();
    return *cell;
}
