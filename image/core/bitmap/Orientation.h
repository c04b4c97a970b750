#pragma once

#include "image/core/Bitmap.h"

// Exact rearrangements of the pixels, in any format. The alpha channel goes along.

enum class TFlipDir { fdHorizontal, fdVertical };
using enum TFlipDir;

void Flip(TIEBitmap& bitmap, TFlipDir direction);

/// Counter-clockwise; negative turns go clockwise.
void RotateQuarterTurns(TIEBitmap& bitmap, int turns);

/// Turns the stored rows upright by the value of a TIFF or EXIF orientation tag. Unknown values change nothing.
void ApplyOrientation(TIEBitmap& bitmap, int orientation);
