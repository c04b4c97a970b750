#pragma once

#include "controls/sheet/layout/CellLooks.h"

#include <QBrush>

void PaintCellFill(QPainter& painter, const QRectF& cell, const TXc12Fill& fill, const TCellLooks& looks);

// These stretch over whatever they fill. Their stops may be in any order.

/// 0 degrees is from left to right, 90 from top to bottom.
QBrush LinearBlend(double degrees, const QGradientStops& stops);

/// Outwards from a point given in shares of the sides.
QBrush RadialBlend(QPointF centre, const QGradientStops& stops);
