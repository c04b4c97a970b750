#pragma once

#include <QPainterPath>

/// The outline of a DrawingML preset geometry that fills `box`. One that we do not know is a rectangle.
QPainterPath ShapeOutline(const QString& shapeType, const QRectF& box);

/// Whether the geometry is a line from the top left to the bottom right corner.
bool IsLineShape(const QString& shapeType);
