#pragma once

#include "controls/sheet/layout/CellLooks.h"

// A line between two cells takes the last pixel of the first. All lines are whole pixels of the device, so they stay
// sharp and even at any scale.

/// A plain line along a horizontal or vertical boundary between cells.
void PaintRule(QPainter& painter, const QLineF& boundary, const QColor& color, double width = 1);

void PaintBorderLine(QPainter& painter, const QLineF& boundary, TXc12CellBorderStyle style, const QColor& color);

void PaintDiagonals(QPainter& painter, const QRectF& cell, const TXc12Border& border, const QColor& color);

/// Where two cells give their common side a line, the heavier one shows.
int BorderWeight(TXc12CellBorderStyle style);
