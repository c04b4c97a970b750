#pragma once

#include "image/core/Bitmap.h"

// Changes of colour, pixel by pixel. The image becomes ie24RGB and keeps its alpha channel. Amounts run from -100 to
// 100 unless something else is said, and 0 changes nothing.

void ConvertToGray(TIEBitmap& bitmap);

/// Adds to each channel, from -255 to 255.
void IntensityRGBAll(TIEBitmap& bitmap, int red, int green, int blue);

void AdjustBrightnessContrastSaturation(TIEBitmap& bitmap, int brightness, int contrast, int saturation);
void Contrast(TIEBitmap& bitmap, int amount);

/// Above 1 brightens the middle tones.
void GammaCorrect(TIEBitmap& bitmap, double gamma);

// The hue is turned by degrees.
void HSVVar(TIEBitmap& bitmap, int hue, int saturation, int value);
void HSLVar(TIEBitmap& bitmap, int hue, int saturation, int luminance);

/// Tints the image as a light of that temperature, in kelvin, would. Daylight is 6500.
void AdjustTemperature(TIEBitmap& bitmap, int kelvin);

/// Spreads the levels from `low` to `high` over the whole range.
void StretchLevels(TIEBitmap& bitmap, int low, int high);

/// Moves the levels by `amount` per cent toward those that make all equally frequent. Transparent pixels do not count.
void HistEqualize(TIEBitmap& bitmap, int amount);
