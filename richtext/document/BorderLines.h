#pragma once

#include "richtext/model/Model.h"

#include <QPointF>

class QPainter;

/// Where a border's line meets the border beside it: whether each end reaches over the corner, so that the lines of
/// two sides of one style meet as a frame.
struct TBorderEnds {
    bool Start = false;
    bool End = false;
};

/// Draws `border` along an edge from `from` to `to`, its lines laid outward from there by `outward`, a unit step, in
/// the style's lines, dashes, waves and shades. `twipsPerUnit` turns its twips into the painter's units; `side` says
/// which side of a box it is, which the shaded styles light or darken.
void DrawBorderLine(QPainter& painter, const TStoryBorder& border, QPointF from, QPointF to, QPointF outward,
                    double twipsPerUnit, TSide side, TBorderEnds ends = {});

/// Whether the borders of two sides that meet at a corner join there as one frame: their lines, from the outer edge
/// in, are alike.
bool BordersJoin(const TStoryBorder& one, TSide side, const TStoryBorder& other, TSide otherSide);
