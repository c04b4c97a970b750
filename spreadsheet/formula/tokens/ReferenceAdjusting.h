#pragma once

#include <cstdint>
#include <span>

// These rewrite the references of a token sequence in place; its size never changes. A reference whose cells are
// gone becomes #REF!. They throw EFormatError on a damaged sequence.

/// For a formula that is copied, or shared, to a cell that far away. Absolute parts stay.
void AdjustCell(std::span<uint8_t> ptgs, int deltaRow, int deltaCol);

/// Columns or rows are inserted (a positive count) or deleted (a negative one) on one sheet.
struct TSheetInsertion {
    int Sheet = 0;
    int First = 0;
    int Count = 0;
};

/// `formulaSheet` is the sheet that holds the formula, or -1 for a name of the whole workbook.
void AdjustCellInsertCols(std::span<uint8_t> ptgs, int formulaSheet, const TSheetInsertion& insertion);
void AdjustCellInsertRows(std::span<uint8_t> ptgs, int formulaSheet, const TSheetInsertion& insertion);

/// `count` sheets are inserted at `sheetIndex`, or, when it is negative, deleted from there on.
void AdjustSheetIndex(std::span<uint8_t> ptgs, int count, int sheetIndex);
