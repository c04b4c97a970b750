#pragma once

#include "image/core/color/Quantizer.h"

#include <vector>

/// Trains a self-organising map of `colorCount` neurons on a sample of the pixels (Dekker, 1994), and appends them
/// to `palette`. A `quality` of 100 samples every pixel, 0 every thirtieth, and -1 chooses by the image's size.
std::unique_ptr<TColorMapper> NeuQuantNetwork(const TIEBitmap& source, int colorCount, int quality,
                                              std::vector<TRGB>& palette);
