#pragma once

#include "image/core/Bitmap.h"

/// Lets the alpha values rise from every edge over `depth` pixels, and smooths them.
void FeatherAlphaEdges(TIEBitmap& bitmap, int depth);

/// Within the rectangle, each alpha value of `dest` becomes the larger of its own and that of `source`.
void MergeAlphaRectTo(const TIEBitmap& source, TIEBitmap& dest, TRectCopy rect);

/// Copies the fourth byte of every ie32RGB pixel into the alpha channel, or the other way.
void SynchronizeRGBA(TIEBitmap& bitmap, bool rgbaToAlpha);
