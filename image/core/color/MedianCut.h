#pragma once

#include "image/core/color/Quantizer.h"

#include <vector>

/// Cuts the colour cube into up to `colorCount` boxes, always dividing the box whose colours vary most, and appends
/// their means, as multiples of 8, to `palette`.
std::unique_ptr<TColorMapper> MedianCutQuantizer(const TIEBitmap& source, int colorCount, std::vector<TRGB>& palette);
