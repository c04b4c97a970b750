#pragma once

#include "image/core/PixelFormats.h"

struct TIOParamsVals;

/// The layouts of a row of pixels.
enum class TIEColorSpace {
    iecmsRGB,
    iecmsBGR,    ///< TRGB
    iecmsCMYK,   ///< TCMYK, so inverted.
    iecmsCMYK6,  ///< Four ink amounts, not inverted, and two bytes that are skipped.
    iecmsCIELab, ///< TCIELab
    iecmsGray8,
    iecmsRGB48,    ///< TRGB48
    iecmsRGB48_SE, ///< Big-endian.
    iecmsYCBCR,
};
using enum TIEColorSpace;

/// Converts a row from any layout to iecmsBGR, or from iecmsBGR to iecmsRGB, iecmsCMYK, iecmsCIELab or iecmsGray8.
/// Given `params`, and with the global EnableCMS, it goes by their profiles. The rows may be the same one unless the
/// pixels grow. Safe on any thread.
void DefaultConvertColor(const void* input, TIEColorSpace inputSpace, void* output, TIEColorSpace outputSpace,
                         int width, const TIOParamsVals* params = nullptr);

using TIEConvertColorFunction = decltype(&DefaultConvertColor);

// By the press profile if the global UseCMYKProfile is set and the profile is installed, and else by formula.
TRGB CMYKToBGR(TCMYK color);
TCMYK BGRToCMYK(TRGB color);

/// sRGB with the white point D65.
TRGB CIELabToBGR(TCIELab color);
TCIELab BGRToCIELab(TRGB color);

struct TYCbCr {
    uint8_t y, cb, cr;
};

TRGB YCbCrToRGB(int y, int cb, int cr);
TYCbCr RGBToYCbCr(TRGB color);

/// Hue, saturation and lightness, each from 0 to 1.
struct THSL {
    double h, s, l;
};

THSL RGBToHSL(TRGB color);

/// The hue wraps around.
TRGB HSLToRGB(THSL color);
