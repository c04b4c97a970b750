#pragma once

#include "spreadsheet/model/CellAreas.h"
#include "spreadsheet/model/EnumSet.h"
#include "spreadsheet/model/cells/Cell.h"

class TXLSWorksheet;

enum class TXLSDeleteOption : uint8_t {
    xdoCellValues,
    xdoFormats,
    xdoComments,
    xdoDataValidations,
    xdoConditionalFormats
};
using enum TXLSDeleteOption;
using TXLSDeleteOptions = TEnumSet<TXLSDeleteOption>;

constexpr TXLSDeleteOptions XLSDeleteAll = {xdoCellValues, xdoFormats, xdoComments, xdoDataValidations,
                                            xdoConditionalFormats};

enum class TCopyCellsOption : uint8_t { ccoCopyValues, ccoCopyCondFmt, ccoCopyValidations, ccoCopyMerged };
using enum TCopyCellsOption;
using TCopyCellsOptions = TEnumSet<TCopyCellsOption>;

constexpr TCopyCellsOptions XLSCopyAll = {ccoCopyValues, ccoCopyCondFmt, ccoCopyValidations, ccoCopyMerged};

/// Changes the shape of a sheet. Merged cells, links, validations and conditional formats follow their cells; an
/// edit that would cut a merged area in pieces throws before it changes anything. Nothing is calculated.
///
/// Copies and moves take their cells from `source`, which is this sheet or another of the same workbook.
class TXLSSheetEditor {
public:
    explicit TXLSSheetEditor(TXLSWorksheet& sheet) : FSheet(sheet) {}

    /// Empties cells; nothing moves. Whole rows that lose values and formats lose their heights too.
    void DeleteCells(const TXLSCellArea& area, TXLSDeleteOptions options = XLSDeleteAll) const;
    void DeleteCells(const TBaseCellAreas& areas) const;
    void CelarCells(const TXLSCellArea& area) const { DeleteCells(area, {xdoCellValues}); }
    void ClearColumns(int col1, int col2) const;
    void ClearRows(int row1, int row2) const;
    void ClearData() const;

    // What follows shifts, and so do the references to it from the whole workbook.
    void DeleteColumns(int col1, int col2) const;
    void DeleteRows(int row1, int row2) const;
    void InsertColumns(int col, int count) const;
    void InsertRows(int row, int count) const;

    /// Within a sheet the relative references of the copies shift, and a missing cell leaves its destination alone.
    /// From another sheet only the cells come, as they are, and they replace all at the destination.
    void CopyCells(TXLSWorksheet& source, const TXLSCellArea& area, TXLSCellRef dest,
                   TCopyCellsOptions options = XLSCopyAll) const;

    /// False, with a warning, unless there is exactly one area.
    bool CopyCells(TXLSWorksheet& source, const TBaseCellAreas& areas, TXLSCellRef dest) const;

    void CopyColumns(TXLSWorksheet& source, int col1, int col2, int destCol) const;
    void CopyRows(TXLSWorksheet& source, int row1, int row2, int destRow) const;
    void CopySheet(TXLSWorksheet& source) const;

    /// Formulas stay as they are.
    void MoveCells(TXLSWorksheet& source, const TXLSCellArea& area, TXLSCellRef dest,
                   TCopyCellsOptions options = XLSCopyAll) const;
    void MoveColumns(TXLSWorksheet& source, int col1, int col2, int destCol) const;
    void MoveRows(TXLSWorksheet& source, int row1, int row2, int destRow) const;

    /// Joins the merged areas that it overlaps, keeps the first value and blanks the rest. False for an area off
    /// the sheet.
    bool MergeCells(const TXLSCellArea& area) const;
    void MergeSelectedCells() const;

    /// Sorts the rows of an area by its first column, then by the next ones.
    void Sort(const TXLSCellArea& area, bool ascending, bool caseSensitive) const;
    void SortSelectedCells(bool ascending, bool caseSensitive) const;

private:
    struct TLiftedCell {
        TXLSCellRef From;
        TXLSCellCopy Copy;
    };

    /// Copies of the stored cells of an area, with their formulas compiled.
    static std::vector<TLiftedCell> Lift(TXLSWorksheet& source, const TXLSCellArea& area);
    void Drop(TLiftedCell cell, TXLSCellRef to, bool adjust) const;
    void DropAll(std::vector<TLiftedCell> cells, const TXLSCellArea& area, TXLSCellRef dest, bool adjust) const;
    void RemoveCells(const TXLSCellArea& area) const;
    void MoveFromSheet(TXLSWorksheet& source, const TXLSCellArea& area, TXLSCellRef dest) const;
    void CopyDependents(const TXLSWorksheet& source, const TXLSCellArea& area, TXLSCellRef dest,
                        TCopyCellsOptions options) const;
    void MoveDependents(const TXLSCellArea& area, int deltaCol, int deltaRow, TCopyCellsOptions options) const;
    void ShiftLines(bool rows, int first, int count) const;
    /// Sorts the stored cells of an area.
    void SortRows(TXLSCellArea area, bool ascending, bool caseSensitive) const;

    TXLSWorksheet& FSheet;
};
