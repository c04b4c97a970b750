#include "spreadsheet/model/cells/RowBlocks.h"

#include <algorithm>
#include <bit>

size_t TXLSMMURow::Search(int col) const {
    return std::ranges::lower_bound(Cells, col, {}, &TXLSCellItem::Col) - Cells.begin();
}

TXLSMMURow& TXLSMMUBlockManager::Need(int row) {
    const size_t index = row / BlockRows;
    if (index >= FBlocks.size())
        FBlocks.resize(index + 1);
    auto& block = FBlocks[index];
    if (!block)
        block = std::make_unique<TBlock>();
    block->Used |= uint64_t(1) << row % BlockRows;
    return block->Rows[row % BlockRows];
}

void TXLSMMUBlockManager::Remove(int row) {
    TXLSMMURow* found = Find(row);
    if (!found)
        return;
    *found = {};
    auto& block = FBlocks[row / BlockRows];
    block->Used &= ~(uint64_t(1) << row % BlockRows);
    if (block->Used == 0)
        block.reset();
}

int TXLSMMUBlockManager::Next(int row) const {
    for (row = std::max(row, 0); size_t(row / BlockRows) < FBlocks.size(); row += BlockRows - row % BlockRows) {
        const auto& block = FBlocks[row / BlockRows];
        if (const uint64_t rest = block ? block->Used >> row % BlockRows : 0)
            return row + std::countr_zero(rest);
    }
    return -1;
}

int TXLSMMUBlockManager::Previous(int row) const {
    for (row = std::min(row, int(FBlocks.size()) * BlockRows - 1); row >= 0; row -= row % BlockRows + 1) {
        const auto& block = FBlocks[row / BlockRows];
        if (const uint64_t rest = block ? block->Used << (BlockRows - 1 - row % BlockRows) : 0)
            return row - std::countl_zero(rest);
    }
    return -1;
}
