#pragma once

#include <QImage>
#include <array>

enum class TGradientStyle {
    gsCustom,
    gsRadialC,
    gsRadialT,
    gsRadialB,
    gsRadialL,
    gsRadialR,
    gsRadialTL,
    gsRadialTR,
    gsRadialBL,
    gsRadialBR,
    gsLinearH,
    gsLinearV,
    gsReflectedH,
    gsReflectedV,
    gsDiagonalLF,
    gsDiagonalLB,
    gsDiagonalRF,
    gsDiagonalRB,
    gsArrowL,
    gsArrowR,
    gsArrowU,
    gsArrowD,
    gsDiamond,
    gsButterfly,
    gsRadialRect,
};

using TGradientColors = std::array<QRgb, 256>;

/// The colours from `begin` to `end`. `shift` moves one of the two towards the other, and `rotation` moves the place
/// of `end` along the ramp; both are percentages from -100 to 100.
TGradientColors BuildGradientRamp(QRgb begin, QRgb end, int shift, int rotation);

/// The small picture that is stretched over the control. Not for the custom style.
QImage BuildGradientPattern(TGradientStyle style, const TGradientColors& ramp);
