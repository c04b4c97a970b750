#include "spreadsheet/model/cells/CellStore.h"

#include "base/Errors.h"

#include <algorithm>

namespace {

constexpr size_t MaxFormulas = size_t(1) << 28;

uint16_t StoredStyle(int style) {
    return unsigned(style) <= UINT16_MAX ? uint16_t(style) : 0;
}

void CheckPosition(int col, int row) {
    if (!ValidCellRef(col, row))
        throw EFormatError("A cell lies outside the sheet.");
}

} // namespace

void TXLSCellMMU::Clear() {
    ReleaseAll();
    FRows = {};
    FFormulas.clear();
    FFreeFormulas.clear();
    Reshaped();
}

void TXLSCellMMU::StoreBlank(int col, int row, int style) {
    Place(col, row, style, xctBlank);
}

void TXLSCellMMU::StoreBoolean(int col, int row, int style, bool value) {
    Place(col, row, style, xctBoolean).FCode = value;
}

void TXLSCellMMU::StoreError(int col, int row, int style, TXc12CellError value) {
    Place(col, row, style, xctError).FCode = int32_t(value);
}

void TXLSCellMMU::StoreFloat(int col, int row, int style, double value) {
    Place(col, row, style, xctFloat).FNumber = value;
}

void TXLSCellMMU::StoreString(int col, int row, int style, QStringView value) {
    StoreString(col, row, style, FSST.AddString(value));
}

void TXLSCellMMU::StoreString(int col, int row, int style, int sharedStringIndex) {
    CheckPosition(col, row);
    // The new use comes first, as the cell may hold this very string.
    const bool exists = FSST.UsesString(sharedStringIndex);
    Place(col, row, style, xctString).FCode = exists ? sharedStringIndex : -1;
}

void TXLSCellMMU::StoreValue(int col, int row, int style, const TXLSCellValue& value) {
    if (const auto* number = std::get_if<double>(&value))
        StoreFloat(col, row, style, *number);
    else if (const auto* text = std::get_if<QString>(&value))
        StoreString(col, row, style, *text);
    else if (const auto* boolean = std::get_if<bool>(&value))
        StoreBoolean(col, row, style, *boolean);
    else if (const auto* error = std::get_if<TXc12CellError>(&value))
        StoreError(col, row, style, *error);
    else
        StoreBlank(col, row, style);
}

void TXLSCellMMU::StoreFormula(int col, int row, int style, TXLSCellFormula formula, const TXLSCellValue& result) {
    TXLSCellItem& cell = Place(col, row, style, xctBlank);
    if (FFreeFormulas.empty()) {
        if (FFormulas.size() == MaxFormulas)
            throw EFormatError("The sheet has too many formulas.");
        FFormulas.emplace_back();
        cell.FFormula = FFormulas.size() - 1;
    } else {
        cell.FFormula = FFreeFormulas.back();
        FFreeFormulas.pop_back();
    }
    FFormulas[cell.FFormula].Formula = std::move(formula);
    SetResult(cell, result);
}

void TXLSCellMMU::UpdateValue(int col, int row, const TXLSCellValue& value, int style) {
    const TXLSCellItem* cell = FindCell(col, row);
    StoreValue(col, row, cell && cell->Style() != 0 ? cell->Style() : style, value);
}

void TXLSCellMMU::AddFormulaVal(int col, int row, const TXLSCellValue& result) {
    if (TXLSCellItem* cell = FindToChange(col, row); cell && cell->IsFormula())
        SetResult(*cell, result);
}

void TXLSCellMMU::SetStyle(int col, int row, int style) {
    if (TXLSCellItem* cell = FindToChange(col, row))
        cell->FStyle = StoredStyle(style);
    else if (style != 0)
        StoreBlank(col, row, style);
}

TXLSCellValue TXLSCellMMU::GetValue(const TXLSCellItem& cell) const {
    switch (cell.ValueType()) {
    case xctFloat:
        return cell.Float();
    case xctString:
        return cell.IsFormula() ? FFormulas[cell.FFormula].StrResult : GetString(cell).toString();
    case xctBoolean:
        return cell.Boolean();
    case xctError:
        return cell.Error();
    default:
        return {};
    }
}

TXLSCellValue TXLSCellMMU::GetValue(int col, int row) const {
    const TXLSCellItem* cell = FindCell(col, row);
    return cell ? GetValue(*cell) : TXLSCellValue();
}

TXLSMMURowHeader& TXLSCellMMU::AddRow(int row) {
    CheckPosition(0, row);
    Reshaped();
    return FRows.Need(row).Header;
}

TXLSCellArea TXLSCellMMU::Dimension() const {
    if (!FDimension) {
        TXLSCellArea area{XLSMaxCol, NextRow(0), -1, PreviousRow(XLSMaxRow)};
        for (int row = area.Row1; row >= 0; row = NextRow(row + 1)) {
            if (const auto& cells = FRows.Find(row)->Cells; !cells.empty()) {
                area.Col1 = std::min(area.Col1, cells.front().Col());
                area.Col2 = std::max(area.Col2, cells.back().Col());
            }
        }
        FDimension = area.Col2 < 0 ? TXLSCellArea() : area;
    }
    return *FDimension;
}

TXLSCellArea TXLSCellMMU::CalcDimensionsEx() const {
    TXLSCellArea area;
    ForEachCell(TXLSCellArea::OfSheet(), [&](int row, const TXLSCellItem& cell) {
        if (cell.CellType() != xctBlank && !area.Contains(cell.Col(), row))
            area = UnionCellAreas(area, TXLSCellArea::OfCell(cell.Col(), row));
    });
    return area;
}

TXLSCellItem* TXLSCellMMU::FindToChange(int col, int row) {
    ++FRevision;
    return const_cast<TXLSCellItem*>(FindCell(col, row));
}

TXLSCellItem& TXLSCellMMU::Place(int col, int row, int style, TXLSCellType type) {
    CheckPosition(col, row);
    ++FRevision;
    if (FDimension && FDimension->Assigned())
        FDimension = UnionCellAreas(*FDimension, TXLSCellArea::OfCell(col, row));
    else
        FDimension.reset();
    TXLSMMURow* target = FRows.Find(row);
    if (!target)
        target = &FRows.Need(row);
    auto& cells = target->Cells;
    // A row is usually as long as the one above it.
    if (const TXLSMMURow* above = cells.empty() ? FRows.Find(row - 1) : nullptr)
        cells.reserve(above->Cells.size());
    const size_t at = target->LowerBound(col);
    if (at == cells.size())
        cells.emplace_back();
    else if (cells[at].Col() == col)
        Release({&cells[at], 1});
    else
        cells.emplace(cells.begin() + at);
    TXLSCellItem& cell = cells[at];
    cell.FCol = uint16_t(col);
    cell.FStyle = StoredStyle(style);
    cell.FType = uint32_t(type);
    return cell;
}

void TXLSCellMMU::SetResult(TXLSCellItem& cell, const TXLSCellValue& result) {
    if (cell.CellType() == xctStringFormula)
        FFormulas[cell.FFormula].StrResult = QString();
    if (const auto* text = std::get_if<QString>(&result)) {
        cell.FType = uint32_t(xctStringFormula);
        FFormulas[cell.FFormula].StrResult = *text;
    } else if (const auto* boolean = std::get_if<bool>(&result)) {
        cell.FType = uint32_t(xctBooleanFormula);
        cell.FCode = *boolean;
    } else if (const auto* error = std::get_if<TXc12CellError>(&result)) {
        cell.FType = uint32_t(xctErrorFormula);
        cell.FCode = int32_t(*error);
    } else {
        const auto* number = std::get_if<double>(&result);
        cell.FType = uint32_t(xctFloatFormula);
        cell.FNumber = number ? *number : 0;
    }
}

void TXLSCellMMU::Release(std::span<const TXLSCellItem> cells) {
    for (const TXLSCellItem& cell : cells) {
        if (cell.IsFormula()) {
            FFormulas[cell.FFormula] = {};
            FFreeFormulas.push_back(cell.FFormula);
        } else if (cell.CellType() == xctString) {
            FSST.ReleaseString(cell.FCode);
        }
    }
}

void TXLSCellMMU::ReleaseAll() {
    for (int row = NextRow(0); row >= 0; row = NextRow(row + 1))
        for (const TXLSCellItem& cell : RowCells(row))
            if (cell.CellType() == xctString)
                FSST.ReleaseString(cell.FCode);
}

void TXLSCellMMU::Reshaped() {
    ++FRevision;
    FDimension.reset();
}
