#pragma once

#include <QImage>
#include <array>

enum class TGradientStyle {
    Custom,
    RadialC,
    RadialT,
    RadialB,
    RadialL,
    RadialR,
    RadialTL,
    RadialTR,
    RadialBL,
    RadialBR,
    LinearH,
    LinearV,
    ReflectedH,
    ReflectedV,
    DiagonalLF,
    DiagonalLB,
    DiagonalRF,
    DiagonalRB,
    ArrowL,
    ArrowR,
    ArrowU,
    ArrowD,
    Diamond,
    Butterfly,
    RadialRect,
};

using TGradientColors = std::array<QRgb, 256>;

/// The colours from `begin` to `end`. `shift` moves one of the two towards the other, and `rotation` moves the place
/// of `end` along the ramp; both are percentages from -100 to 100.
TGradientColors BuildGradientRamp(QRgb begin, QRgb end, int shift, int rotation);

/// The small picture that is stretched over the control. Not for the custom style.
QImage BuildGradientPattern(TGradientStyle style, const TGradientColors& ramp);
