#pragma once

#include "spreadsheet/formula/tokens/Ptgs.h"

#include <QHashFunctions>

/// A rectangle of cells on one sheet of this workbook or of a linked one. It includes its last column and row.
struct TSheetArea {
    int Sheet = 0;
    int Col1 = 0;
    int Row1 = 0;
    int Col2 = 0;
    int Row2 = 0;
    int Link = OwnBook;

    static TSheetArea OfCell(int sheet, int col, int row) { return {sheet, col, row, col, row}; }
    static TSheetArea Of(int sheet, const TXLSCellArea& area) {
        return {sheet, area.Col1, area.Row1, area.Col2, area.Row2};
    }

    TXLSCellArea Rectangle() const { return {Col1, Row1, Col2, Row2}; }
    int Width() const { return Col2 - Col1 + 1; }
    int Height() const { return Row2 - Row1 + 1; }
    int64_t CellCount() const { return int64_t(Width()) * Height(); }
    bool IsCell() const { return Col1 == Col2 && Row1 == Row2; }
    bool IsOnSheetOf(const TSheetArea& other) const { return Sheet == other.Sheet && Link == other.Link; }

    bool Contains(const TSheetArea& other) const {
        return IsOnSheetOf(other) && other.Col1 >= Col1 && other.Col2 <= Col2 && other.Row1 >= Row1 &&
               other.Row2 <= Row2;
    }

    /// The rectangle of that size at an offset from the top left corner.
    TSheetArea Part(int col, int row, int width = 1, int height = 1) const {
        return {Sheet, Col1 + col, Row1 + row, Col1 + col + width - 1, Row1 + row + height - 1, Link};
    }

    bool operator==(const TSheetArea&) const = default;
};

inline size_t qHash(const TSheetArea& area, size_t seed = 0) {
    return qHashBits(&area, sizeof area, seed);
}
