#pragma once

#include "controls/sheet/layout/SheetLayout.h"

#include <deque>

/// Paints the cells of one pane on white: grid lines, fills, text and borders.
class TCellPainter {
public:
    /// Neither strip may be empty.
    TCellPainter(const TSheetLayout& layout, const TLineStrip& cols, const TLineStrip& rows);

    void Paint(QPainter& painter, std::optional<QColor> gridColor) const;

private:
    /// A cell or a merged area that has something to show.
    struct TBox {
        TXLSCellRef Cell;
        QRect Rect;
        const TCellLook* Look = nullptr;
        TXLSCondFmtResult Rules;
        bool IsMerged = false;
    };

    struct TPlacedText {
        TCellText Text;
        QRectF Place;
        QRect Clip;
        bool CoversGrid = false;
    };

    struct TBorderLine {
        QLine Boundary;
        TXc12BorderPr Line;
    };

    void AddMergedAreas();
    void AddRow(size_t y);
    void AddTextFromOutside(const TPlacedLine& row);
    TBox MakeBox(TXLSCellRef cell, const QRect& rect);
    void AddBorders(const TXc12Border& border, const QRect& rect, int edges);
    void AddText(const TBox& box);
    TXLSCellArea CenteringArea(TXLSCellRef cell) const;
    QRect OverflowClip(TXLSCellArea area, const QRectF& text) const;
    bool IsFree(int col, int row) const;

    void PaintGrid(QPainter& painter, const QColor& color) const;
    void PaintBoxes(QPainter& painter) const;

    const TSheetLayout& FLayout;
    TXLSWorksheet& FSheet;
    const TLineStrip& FCols;
    const TLineStrip& FRows;
    TBaseCellAreas FMerged;     ///< Those in the pane's rows, also beside it.
    std::vector<int> FMergedAt; ///< For each cell of the pane: its area among those, or -1.
    std::deque<TCellLook> FRuleLooks;
    std::vector<TBox> FBoxes;
    std::vector<TPlacedText> FTexts;
    std::vector<TBorderLine> FBorders;
};
