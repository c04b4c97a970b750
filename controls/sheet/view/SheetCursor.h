#pragma once

#include "controls/sheet/layout/SheetLayout.h"

/// What a selection is made of.
enum class TSelectionUnit { Cells, Columns, Rows, Sheet };

/// Changes a sheet's selection. An area spans from the active cell to a corner that moves, and takes in every merged
/// area that it touches.
class TSheetCursor {
public:
    explicit TSheetCursor(const TSheetLayout& layout);

    TXLSCellRef Active() const { return {FSelection.ActiveCol, FSelection.ActiveRow}; }
    TXLSCellRef Corner() const { return FCorner; }

    /// Starts a new area, which replaces the selection unless it is added.
    void Start(TXLSCellRef cell, TSelectionUnit unit = TSelectionUnit::Cells, bool add = false);
    void ExtendTo(TXLSCellRef cell);

    /// Turns the present area into its whole columns or rows, or the whole sheet.
    void Widen(TSelectionUnit unit);

    /// The cell that lies so many shown columns and rows away, counted from the edge of a merged area.
    TXLSCellRef Step(TXLSCellRef from, QPoint count) const;

    /// The end of the block of values in a direction, else the next value, else the end of the sheet.
    TXLSCellRef Jump(TXLSCellRef from, QPoint direction) const;

    TXLSCellRef NearestShown(TXLSCellRef cell) const;

private:
    TXLSCellArea SpannedArea() const;

    const TSheetLayout& FLayout;
    TXLSSelectedAreas& FSelection;
    TXLSCellRef FCorner;
    TSelectionUnit FUnit = TSelectionUnit::Cells;
};
