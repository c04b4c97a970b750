#pragma once

#include "spreadsheet/model/cells/RowBlocks.h"
#include "spreadsheet/model/cells/SharedStrings.h"

#include <deque>
#include <optional>
#include <type_traits>

/// The cells and row headers of one sheet.
///
/// Storing left to right takes constant time. A pointer to a cell lasts until a cell is added to or removed from its
/// row, a pointer to a formula until its cell is replaced. Reading changes nothing, so walks may nest, and they may
/// set results, tokens and styles on their way.
class TXLSCellMMU {
public:
    /// The store holds a use of the shared string of each of its string cells.
    explicit TXLSCellMMU(TXc12DataSST& strings) : FSST(strings) {}
    TXLSCellMMU(const TXLSCellMMU&) = delete;
    TXLSCellMMU& operator=(const TXLSCellMMU&) = delete;
    ~TXLSCellMMU() { ReleaseAll(); }

    void Clear();

    /// Grows with every change, for those who cache what they found in the cells.
    uint64_t Revision() const { return FRevision; }

    // Each Store replaces what was there. A position outside the sheet throws EFormatError.

    void StoreBlank(int col, int row, int style);
    void StoreBoolean(int col, int row, int style, bool value);
    void StoreError(int col, int row, int style, TXc12CellError value);
    void StoreFloat(int col, int row, int style, double value);
    void StoreString(int col, int row, int style, QStringView value);
    void StoreString(int col, int row, int style, int sharedStringIndex);
    void StoreValue(int col, int row, int style, const TXLSCellValue& value);

    /// Without a result the formula shows 0.
    void StoreFormula(int col, int row, int style, TXLSCellFormula formula, const TXLSCellValue& result = {});

    /// Stores a value but keeps the cell's style; `style` is for a cell that has none.
    void UpdateValue(int col, int row, const TXLSCellValue& value, int style);

    /// Replaces a formula's cached result. Nothing happens to any other cell.
    void AddFormulaVal(int col, int row, const TXLSCellValue& result);

    /// Where there is no cell, a style other than 0 stores a blank.
    void SetStyle(int col, int row, int style);

    /// Null where there is no cell, also outside the sheet.
    const TXLSCellItem* FindCell(int col, int row) const {
        const TXLSMMURow* found = FRows.Find(row);
        if (!found)
            return nullptr;
        const size_t at = found->LowerBound(col);
        return at < found->Cells.size() && found->Cells[at].Col() == col ? &found->Cells[at] : nullptr;
    }

    /// The text of a string cell or of a string result; empty for any other cell.
    QAnyStringView GetString(const TXLSCellItem& cell) const {
        return cell.CellType() == xctStringFormula ? QAnyStringView(FFormulas[cell.FFormula].StrResult)
                                                   : FSST.GetItemText(cell.StringIndex());
    }

    std::span<const TXc12FontRun> GetFontRuns(const TXLSCellItem& cell) const {
        return FSST.GetFontRuns(cell.StringIndex());
    }

    TXLSCellValue GetValue(const TXLSCellItem& cell) const;
    TXLSCellValue GetValue(int col, int row) const;

    /// Null for a cell without a formula. Compiling and adjusting change it in place.
    const TXLSCellFormula* GetFormula(const TXLSCellItem& cell) const {
        return cell.IsFormula() ? &FFormulas[cell.FFormula].Formula : nullptr;
    }
    TXLSCellFormula* GetFormula(const TXLSCellItem& cell) {
        return cell.IsFormula() ? &FFormulas[cell.FFormula].Formula : nullptr;
    }

    size_t FormulaCount() const { return FFormulas.size() - FFreeFormulas.size(); }

    /// Null for a row that has neither cells nor a header.
    const TXLSMMURowHeader* FindRow(int row) const {
        const TXLSMMURow* found = FRows.Find(row);
        return found ? &found->Header : nullptr;
    }

    /// The row's header, to be changed; it is created when missing.
    TXLSMMURowHeader& AddRow(int row);

    /// The nearest row with cells or a header, from `row` on downwards or upwards; -1 when there is none.
    int NextRow(int row) const { return FRows.Next(row); }
    int PreviousRow(int row) const { return FRows.Previous(row); }

    /// The stored cells of a row, in column order.
    std::span<const TXLSCellItem> RowCells(int row, int col1 = 0, int col2 = XLSMaxCol) const {
        const TXLSMMURow* found = FRows.Find(row);
        return found ? found->Between(col1, col2) : std::span<const TXLSCellItem>();
    }

    /// Calls `visit(row, cell)` for the stored cells of the area, row by row. A visitor that returns bool ends the
    /// walk with false, which is then the result.
    template <typename TVisit> bool ForEachCell(const TXLSCellArea& area, TVisit&& visit) const {
        for (int row = area.Row1; row <= area.Row2; ++row) {
            const TXLSMMURow* found = FRows.Find(row);
            if (!found) {
                row = FRows.Next(row);
                if (row < 0 || row > area.Row2)
                    break;
                found = FRows.Find(row);
            }
            for (const TXLSCellItem& cell : found->Between(area.Col1, area.Col2)) {
                if constexpr (std::is_void_v<decltype(visit(row, cell))>)
                    visit(row, cell);
                else if (!visit(row, cell))
                    return false;
            }
        }
        return true;
    }

    /// The columns that hold cells and the rows that hold cells or a header. Not set when there is no cell.
    TXLSCellArea Dimension() const;

    /// The bounding box of the cells that are not blank.
    TXLSCellArea CalcDimensionsEx() const;

    bool IsEmpty() const { return !Dimension().Assigned(); }

    /// Removes the value and keeps the style.
    void ClearCell(int col, int row);
    void DeleteCell(int col, int row) { DeleteCells(TXLSCellArea::OfCell(col, row)); }
    void DeleteCells(const TXLSCellArea& area);
    std::optional<TXLSCellCopy> CopyCell(int col, int row) const;

    /// Inserting no cell deletes the one that is there.
    void InsertCell(int col, int row, const std::optional<TXLSCellCopy>& copy);
    void MoveCell(int sourceCol, int sourceRow, int destCol, int destRow);
    void ExchangeCells(int col1, int row1, int col2, int row2);

    // Ranges that are reversed or leave the sheet change nothing. What is pushed off the sheet is dropped.

    void DeleteRows(int row1, int row2);
    void DeleteAndShiftRows(int row1, int row2);
    void InsertRows(int row, int count);
    void DeleteAndShiftColumns(int col1, int col2);
    void InsertColumns(int col, int count);
    void ClearRowHeaders(int row1, int row2);
    void CopyRowHeaders(const TXLSCellMMU& source, int row1, int row2, int destRow);

private:
    struct TFormulaEntry {
        TXLSCellFormula Formula;
        QString StrResult;
    };

    TXLSCellItem* FindToChange(int col, int row);
    TXLSCellItem& Place(int col, int row, int style, TXLSCellType type);
    void SetResult(TXLSCellItem& cell, const TXLSCellValue& result);
    void Release(std::span<const TXLSCellItem> cells);
    void ReleaseAll();
    void MoveRow(int from, int to);
    void ShiftColumns(int firstCol, int delta);
    void Reshaped();

    TXc12DataSST& FSST;
    TXLSMMUBlockManager FRows;
    std::deque<TFormulaEntry> FFormulas;
    std::vector<uint32_t> FFreeFormulas;
    uint64_t FRevision = 0;
    mutable std::optional<TXLSCellArea> FDimension;
};
