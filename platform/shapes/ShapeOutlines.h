#pragma once

#include <QPainterPath>

/// The outline of a DrawingML preset geometry that fills `box`. One that we do not know is a rectangle.
QPainterPath ShapeOutline(const QString& shapeType, const QRectF& box);

/// Whether the geometry is a line from the top left to the bottom right corner.
bool IsLineShape(const QString& shapeType);

/// The preset geometry of a shape type of the binary Office drawing formats, which VML names as "#_x0000_tN" and RTF as
/// `shapeType`; empty for a type of no preset here.
QString PresetOfShapeType(int shapeType);
