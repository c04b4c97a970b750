#pragma once

#include "controls/sheet/layout/CellLooks.h"

#include <QTransform>

class TXLSCellItem;
class TXLSWorksheet;

/// What one cell shows, laid out for a box of a given size.
class TCellText {
public:
    /// Between the text and the sides of its box; the grid line is the box's last pixel.
    static constexpr QMarginsF Padding = {2, 0, 3, 2};

    TCellText(const TXLSWorksheet& sheet, const TCellLooks& looks, const TCellLook& look, const TXLSCellItem& cell,
              int row, QSizeF box);

    /// Of the box that would hold all of it.
    QSizeF NeededSize() const { return FNeededSize; }

    /// Whether it may run on into empty neighbours.
    bool Overflows() const { return FOverflows; }

    /// Where it lies when its cell lies in `box`.
    QRectF PlaceIn(const QRectF& box) const;

    void Paint(QPainter& painter, const QRectF& place) const;

private:
    QSizeF Size() const { return FTransform.mapRect(QRectF({}, FBlock.Size())).size(); }
    void Align(const TXc12CellAlignment& alignment, const TXLSCellItem& cell);
    void LayOutTurned(TStyledText text, const TCellLook& look, QSizeF room);
    void ShrinkTo(double width);

    TTextBlock FBlock;
    QTransform FTransform;
    QColor FColor;
    Qt::Alignment FAlignment;
    QMarginsF FMargins = Padding;
    QSizeF FNeededSize;
    bool FOverflows = false;
};
