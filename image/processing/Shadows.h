#pragma once

#include "image/core/Bitmap.h"

#include <QPoint>

/// Lays the image over its own blurred outline, on a canvas that grows to hold that. `intensity` is in per cent.
void AddSoftShadow(TIEBitmap& bitmap, double radius, QPoint offset, TRGB color, int intensity);

/// Darkens the image along the inside of its outline.
void AddInnerShadow(TIEBitmap& bitmap, double radius, QPoint offset, TRGB color);

/// Merges a layer of one colour into the image. `opacity` is an ie8g image of the same size.
void MergeColorLayer(TIEBitmap& bitmap, const TIEBitmap& opacity, TRGB color);
