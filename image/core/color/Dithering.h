#pragma once

#include "image/core/Bitmap.h"

/// Fills `dest`, an ie1g image of the same size, from an image of any format. The threshold is the grey level of the
/// image's mean colour.
void ReduceToOneBit(const TIEBitmap& source, TIEBitmap& dest, TIEDitherMethod method);
