// The operations of the cell store that remove, copy and shift cells.

#include "spreadsheet/model/cells/CellStore.h"

#include <algorithm>

namespace {

bool ValidRange(int first, int last, int limit) {
    return first >= 0 && first <= last && last <= limit;
}

} // namespace

void TXLSCellMMU::ClearCell(int col, int row) {
    const auto cell = FindCell(col, row);
    if (!cell || cell->CellType() == xctBlank)
        return;
    if (cell->Style() != 0)
        StoreBlank(col, row, cell->Style());
    else
        DeleteCell(col, row);
}

void TXLSCellMMU::DeleteCells(const TXLSCellArea& area) {
    // Within one block this is an edit like any other, whose spare room goes when another block is changed.
    std::optional<TBulk> bulk;
    if (area.Row1 / MMU::BlockRows != area.Row2 / MMU::BlockRows)
        bulk.emplace(*this);
    for (int row = NextRow(area.Row1); row >= 0 && row <= area.Row2; row = NextRow(row + 1)) {
        if (RowCells(row, area.Col1, area.Col2).empty())
            continue;
        ReleaseRow(row, area.Col1, area.Col2);
        Select(row).FreeMem(row % MMU::BlockRows, std::max(area.Col1, 0), area.Col2);
        Reshaped();
    }
}

std::optional<TXLSCellCopy> TXLSCellMMU::CopyCell(int col, int row) const {
    const auto cell = FindCell(col, row);
    if (!cell)
        return {};
    if (cell->CellType() == xctString) {
        const auto runs = GetFontRuns(*cell);
        return TXLSCellCopy{*cell, {}, GetString(*cell).toString(), {runs.begin(), runs.end()}};
    }
    if (!cell->IsFormula())
        return TXLSCellCopy{*cell};
    const bool isText = cell->CellType() == xctStringFormula;
    return TXLSCellCopy{*cell, *GetFormula(*cell), isText ? GetString(*cell).toString() : QString()};
}

void TXLSCellMMU::InsertCell(int col, int row, const std::optional<TXLSCellCopy>& copy) {
    if (!copy)
        return DeleteCell(col, row);
    const TXLSCellItem& source = copy->Cell;
    if (source.IsFormula()) {
        const bool isText = source.CellType() == xctStringFormula;
        return StoreFormula(col, row, source.Style(), copy->Formula, isText ? copy->StrResult : GetValue(source));
    }
    if (source.CellType() == xctString) {
        const int index =
            copy->Runs.empty() ? FSST.AddString(copy->StrResult) : FSST.AddFormattedString(copy->StrResult, copy->Runs);
        return StoreString(col, row, source.Style(), index);
    }
    TXLSCellItem cell = source;
    cell.FCol = uint16_t(col);
    Put(col, row, cell);
}

void TXLSCellMMU::MoveCell(int sourceCol, int sourceRow, int destCol, int destRow) {
    if (sourceCol == destCol && sourceRow == destRow)
        return;
    InsertCell(destCol, destRow, CopyCell(sourceCol, sourceRow));
    DeleteCell(sourceCol, sourceRow);
}

void TXLSCellMMU::ExchangeCells(int col1, int row1, int col2, int row2) {
    const auto first = CopyCell(col1, row1);
    InsertCell(col1, row1, CopyCell(col2, row2));
    InsertCell(col2, row2, first);
}

void TXLSCellMMU::DeleteRows(int row1, int row2) {
    if (!ValidRange(row1, row2, XLSMaxRow))
        return;
    const TBulk bulk(*this);
    for (int row = NextRow(row1); row >= 0 && row <= row2; row = NextRow(row + 1)) {
        ReleaseRow(row);
        Select(row).FreeVector(row % MMU::BlockRows);
    }
    Reshaped();
}

void TXLSCellMMU::DeleteAndShiftRows(int row1, int row2) {
    if (!ValidRange(row1, row2, XLSMaxRow))
        return;
    const TBulk bulk(*this);
    DeleteRows(row1, row2);
    for (int row = NextRow(row2 + 1); row >= 0; row = NextRow(row + 1))
        MoveRow(row, row - (row2 - row1 + 1));
}

void TXLSCellMMU::InsertRows(int row, int count) {
    if (!ValidCellRef(0, row) || count < 1)
        return;
    const TBulk bulk(*this);
    DeleteRows(std::max(row, XLSMaxRow + 1 - count), XLSMaxRow);
    for (int from = PreviousRow(XLSMaxRow); from >= row; from = PreviousRow(from - 1))
        MoveRow(from, from + count);
}

void TXLSCellMMU::DeleteAndShiftColumns(int col1, int col2) {
    if (!ValidRange(col1, col2, XLSMaxCol))
        return;
    const TBulk bulk(*this);
    DeleteCells(TXLSCellArea::OfColumns(col1, col2));
    for (int row = NextRow(0); row >= 0; row = NextRow(row + 1))
        if (!RowCells(row, col2 + 1).empty())
            Select(row).MoveMem(row % MMU::BlockRows, col2 + 1, col1);
    Reshaped();
}

void TXLSCellMMU::InsertColumns(int col, int count) {
    if (!ValidCellRef(col, 0) || count < 1)
        return;
    const TBulk bulk(*this);
    DeleteCells(TXLSCellArea::OfColumns(std::max(col, XLSMaxCol + 1 - count), XLSMaxCol));
    for (int row = NextRow(0); row >= 0; row = NextRow(row + 1))
        if (!RowCells(row, col).empty())
            Select(row).InsertEmpty(row % MMU::BlockRows, col, count);
    Reshaped();
}

void TXLSCellMMU::ClearRowHeaders(int row1, int row2) {
    if (!ValidRange(row1, row2, XLSMaxRow))
        return;
    const TBulk bulk(*this);
    for (int row = NextRow(row1); row >= 0 && row <= row2; row = NextRow(row + 1)) {
        if (RowCells(row).empty())
            Select(row).FreeVector(row % MMU::BlockRows);
        else if (FindRow(row) != TXLSMMURowHeader())
            SetRow(row, {});
    }
    Reshaped();
}

void TXLSCellMMU::CopyRowHeaders(const TXLSCellMMU& source, int row1, int row2, int destRow) {
    if (!ValidRange(row1, row2, XLSMaxRow) || !ValidCellRef(0, destRow))
        return;
    const int delta = destRow - row1;
    row2 = std::min(row2, XLSMaxRow - delta);
    std::vector<std::pair<int, TXLSMMURowHeader>> headers;
    for (int row = source.NextRow(row1); row >= 0 && row <= row2; row = source.NextRow(row + 1))
        headers.emplace_back(row + delta, *source.FindRow(row));
    const TBulk bulk(*this);
    ClearRowHeaders(destRow, row2 + delta);
    for (const auto& [row, header] : headers)
        SetRow(row, header);
}

void TXLSCellMMU::MoveRow(int from, int to) {
    const int slot = to % MMU::BlockRows;
    if (from / MMU::BlockRows == to / MMU::BlockRows) {
        Select(from).MoveVector(from % MMU::BlockRows, slot);
        return;
    }
    // The source block stays as it is until its vector has been copied, since the change is a bulk one.
    const uint8_t* vector = Vector(from);
    Select(to).InsertVector(slot, vector);
    Select(from).FreeVector(from % MMU::BlockRows);
}
