#pragma once

#include "image/core/Bitmap.h"
#include "image/core/Progress.h"
#include "image/core/Settings.h"

/// Turns the image counter-clockwise about its centre, on a canvas that is grown to hold it. The corners that come
/// into view get `background`, and are transparent if there is an alpha channel. Quarter turns are exact.
void Rotate(TIEBitmap& bitmap, double degrees, TIEAntialiasMode mode, TRGB background);

/// The same with progress. When that stops it, the image stays as it was.
void RotateEx(TIEBitmap& bitmap, double degrees, TIEAntialiasMode mode, TRGB background, TProgressRec& progress);
