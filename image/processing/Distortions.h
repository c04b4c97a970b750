#pragma once

#include "image/core/Bitmap.h"

#include <QPoint>
#include <QSize>

// The image becomes ie24RGB. Where pixels move, their alpha moves with them.

/// Lights the image as a relief whose height is its brightness. The lamp is brightest at `light` and has half its
/// strength at the distance `lampSize`. `sourceShare` per cent of the colours stay as they were.
void BumpMapping(TIEBitmap& bitmap, QPoint light, QSize lampSize, int sourceShare, TRGB lightColor);

/// Shows an ellipse through a lens that magnifies its middle by `refraction`.
void Lens(TIEBitmap& bitmap, QPointF center, QSizeF radii, double refraction);

/// Rings on water, spreading from the centre. The phase is in degrees. With `reflective` their slopes catch the light.
void Wave(TIEBitmap& bitmap, double amplitude, double wavelength, double phase, bool reflective);
