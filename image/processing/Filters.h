#pragma once

#include "image/core/Bitmap.h"

// Changes that look at a pixel's neighbours. The image becomes ie24RGB and keeps its alpha channel; the colours hidden
// under transparent pixels do not reach the visible ones.

/// Weights for a pixel and the eight around it, row by row.
struct TGraphFilter {
    std::array<int, 9> Values = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    int Divisor = 1;
};

void ApplyFilter(TIEBitmap& bitmap, const TGraphFilter& filter);

/// Raises, by `intensity` per cent, what a pixel differs from its surroundings of that radius.
void Sharpen(TIEBitmap& bitmap, int intensity, double radius);

enum class TMorphFilter { Maximum, Minimum, Open, Close };

void MorphFilter(TIEBitmap& bitmap, int radius, TMorphFilter filter);

/// Blurs an ie8g or ie24RGB image nearly as a Gaussian would, reaching that far. The time does not depend on it.
void Blur(TIEBitmap& bitmap, double radius);
