#pragma once

#include "controls/sheet/layout/CellText.h"
#include "controls/sheet/layout/SheetAxis.h"
#include "spreadsheet/engine/sheet/Worksheet.h"

/// An object that floats over the sheet, and the cells under it.
struct TPlacedObject {
    const TXLSDrawingObject* Object = nullptr;
    TXLSDrawingPlace Place;
};

/// The measures of one sheet, for the screen and for paper alike. Rows without a height of the author's choice grow
/// to hold their text.
class TSheetLayout {
public:
    explicit TSheetLayout(TXLSWorksheet& sheet);
    TSheetLayout(const TSheetLayout&) = delete;
    TSheetLayout& operator=(const TSheetLayout&) = delete;

    TXLSWorksheet& Sheet() const { return FSheet; }
    const TCellLooks& Looks() const { return FLooks; }
    const TSheetAxis& Cols() const { return FCols; }
    const TSheetAxis& Rows() const { return FRows; }

    /// The visible objects from back to front.
    const std::vector<TPlacedObject>& Objects() const { return FObjects; }

    /// From A1 to the last cell or object.
    TXLSCellArea UsedArea() const;

    /// The merged area that holds the cell, or the cell alone.
    TXLSCellArea AreaAt(TXLSCellRef cell) const;

    bool HasValue(int col, int row) const { return FSheet.GetCellType(col, row) > xctBlank; }

    /// The text of a stored cell in its own format and a box of its own width.
    TCellText TextOf(const TXLSCellItem& cell, int row) const;

    void SetColWidth(int col, int pixels);
    void SetRowHeight(int row, int pixels);

    /// Gives a column the width of its text, and a row its automatic height.
    void FitCol(int col);
    void FitRow(int row);

    /// Widens the columns to the text in a sample of the rows, for a sheet that came without widths.
    void WidenColumns();

    /// Measures all rows ahead of a task that needs them. False when `progress`, which hears a percentage, cancels.
    bool MeasureRows(const std::function<bool(int)>& progress) const;

    void CellsChanged() { FRows.ForgetAll(); }

private:
    int MeasureRow(int row) const;
    bool MayOutgrow(const TXLSCellItem& cell, int height) const;
    void PlaceObjects();

    TXLSWorksheet& FSheet;
    TCellLooks FLooks;
    TSheetAxis FCols;
    TSheetAxis FRows;
    std::vector<TPlacedObject> FObjects;
};

/// Where an area lies in the pane of two strips, even if it reaches beyond them.
QRect AreaRect(const TXLSCellArea& area, const TLineStrip& cols, const TLineStrip& rows);

QRect PaneRect(const TLineStrip& cols, const TLineStrip& rows);

/// From the first to the last cell of a pane that is not empty.
TXLSCellArea PaneArea(const TLineStrip& cols, const TLineStrip& rows);

/// Calls `visit(cols, rows)` for each pane that has cells, the fixed ones last.
void ForEachPane(const TLineStrips& cols, const TLineStrips& rows,
                 const std::function<void(const TLineStrip&, const TLineStrip&)>& visit);
