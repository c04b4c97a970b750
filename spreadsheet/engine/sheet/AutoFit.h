#pragma once

#include "spreadsheet/model/CellAreas.h"
#include "spreadsheet/model/cells/Cell.h"

#include <QFontMetrics>
#include <map>

class TXLSWorksheet;

/// Fits rows and columns to their text. It needs the application's fonts, and keeps those it has measured with.
class TXLSAutoFit {
public:
    explicit TXLSAutoFit(const TXLSWorksheet& sheet) : FSheet(sheet) {}

    /// In pixels; 0 without text. Cells that are merged across the measured direction do not count.
    int NeededHeight(int row);
    int NeededWidth(int col);

    /// Whether a height changed.
    bool AutoHeightRows(int row1, int row2);
    bool AutoHeightRow(int row) { return AutoHeightRows(row, row); }

    /// The new width in pixels; 0 when the column has no text and stays as it was.
    int AutoWidthCol(int col);
    void AutoWidthCols(int col1, int col2);

    /// Fits the cell's column, its row or both to this cell alone.
    void AutoSizeCell(int col, int row, bool column, bool wholeRow);

private:
    const QFontMetrics& MetricsOf(int xf);

    /// With its margins. Text that wraps does so at `wrapWidth`, if that is given.
    QSize TextSize(const TXLSCellItem& cell, int row, std::optional<int> wrapWidth);

    const TXLSWorksheet& FSheet;
    std::map<int, QFontMetrics> FMetrics; ///< By font.
};
