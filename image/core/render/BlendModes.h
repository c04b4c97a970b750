#pragma once

#include "image/core/PixelFormats.h"

/// How the colour of a layer combines with the colour under it.
enum class TIERenderOperation {
    ielNormal,
    ielAdd,
    ielSub,
    ielDiv,
    ielMul,
    ielOR,
    ielAND,
    ielXOR,
    ielMAX,
    ielMIN,
    ielAverage,
    ielScreen,
    ielNegation,
    ielExclusion,
    ielOverlay,
    ielHardLight,
    ielSoftLight,
    ielXFader,
    ielColorEdge,
    ielColorBurn,
    ielInverseColorDodge,
    ielInverseColorBurn,
    ielSoftDodge,
    ielSoftBurn,
    ielReflect,
    ielGlow,
    ielFreeze,
    ielEat,
    ielSubtractive,
    ielInterpolation,
    ielStamp,
    ielRed,
    ielGreen,
    ielBlue,
    ielHue,
    ielSaturation,
    ielColor,
    ielLuminosity,
    ielStereoBW,
    ielStereoColor,
    ielStereoColorDubois,
    ielStereoEven,
    ielStereoOdd,
    ielLuminosity2,
};
using enum TIERenderOperation;

/// `row` matters only to the two operations that interlace a stereo pair.
TRGB BlendPixel(TRGB source, TRGB dest, TIERenderOperation operation, int row);
