#pragma once

#include "spreadsheet/model/cells/Cell.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

/// One row: its header, and its cells side by side in column order.
struct TXLSMMURow {
    TXLSMMURowHeader Header;
    std::vector<TXLSCellItem> Cells;

    /// The position of the first cell in or after the column.
    size_t LowerBound(int col) const {
        if (Cells.empty() || col <= Cells.front().Col())
            return 0;
        if (col > Cells.back().Col())
            return Cells.size();
        // Most rows have no gaps.
        const size_t guess = col - Cells.front().Col();
        return guess < Cells.size() && Cells[guess].Col() == col ? guess : Search(col);
    }

    std::span<const TXLSCellItem> Between(int col1, int col2) const {
        const size_t first = LowerBound(col1);
        return {Cells.data() + first, col2 < col1 ? 0 : LowerBound(col2 + 1) - first};
    }

private:
    size_t Search(int col) const;
};

/// The rows of a sheet, in blocks that exist only where a row does.
class TXLSMMUBlockManager {
public:
    const TXLSMMURow* Find(int row) const {
        const size_t index = size_t(row) / BlockRows;
        const size_t slot = size_t(row) % BlockRows;
        const TBlock* block = index < FBlocks.size() ? FBlocks[index].get() : nullptr;
        return block && (block->Used >> slot & 1) ? &block->Rows[slot] : nullptr;
    }
    TXLSMMURow* Find(int row) { return const_cast<TXLSMMURow*>(std::as_const(*this).Find(row)); }

    /// Creates the row when it is missing.
    TXLSMMURow& Need(int row);

    void Remove(int row);

    /// The first row that exists from `row` downwards, or -1.
    int Next(int row) const;

    /// The first row that exists from `row` upwards, or -1.
    int Previous(int row) const;

private:
    static constexpr int BlockRows = 64;

    struct TBlock {
        uint64_t Used = 0; ///< A bit per row.
        std::array<TXLSMMURow, BlockRows> Rows;
    };

    std::vector<std::unique_ptr<TBlock>> FBlocks;
};
