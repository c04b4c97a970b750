#pragma once

#include "image/core/Bitmap.h"

// A bitmap's pending adjustments show when it is rendered. These write them into the pixels, inside its
// AdjustmentsMask if it has one, and reset them.

/// Spreads BlackValue..WhiteValue over the whole range, for the grey formats, ie24RGB and ie48RGB.
void StretchValues(TIEBitmap& bitmap);

// For ie24RGB, ie32RGB and ie48RGB.
void FixContrast(TIEBitmap& bitmap);
void FixChannelOffset(TIEBitmap& bitmap);

/// All of them: the offsets and the contrast in one step, then the stretch.
void FixAdjustments(TIEBitmap& bitmap);

bool HasPendingAdjustments(const TIEBitmap& bitmap);

/// Sets BlackValue and WhiteValue to the smallest and the largest sample, for the formats that StretchValues takes.
void AutoCalcBWValues(TIEBitmap& bitmap);
