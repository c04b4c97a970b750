#include "image/core/render/BlendModes.h"

#include "base/Rounding.h"
#include "image/core/Settings.h"
#include "image/core/color/ColorSpaces.h"

#include <numbers>

namespace {

int Overlay(int s, int d) {
    return d < 128 ? s * d >> 7 : 255 - ((255 - s) * (255 - d) >> 7);
}

int SoftLight(int s, int d) {
    const double a = s / 255.0;
    const double b = d / 255.0;
    return int(255 * (a >= 0.5 ? std::sqrt(b) * (2 * a - 1) + 2 * b * (1 - a) : b * b * (1 - 2 * a) + 2 * a * b));
}

int CrossFade(int s, int d) {
    const int product = d * s >> 8;
    return product + ((255 - ((255 - d) * (255 - s) >> 8) - product) * d >> 8);
}

/// Brightens by dividing through what `by` lacks of white.
int Dodge(int scaled, int by) {
    return by == 255 ? 255 : scaled / (255 - by);
}

int Burn(int scaledInverse, int by) {
    return by == 0 ? 0 : 255 - scaledInverse / by;
}

int SoftDodge(int s, int d) {
    return s + d < 256 ? Dodge(d * 128, s) : Burn((255 - s) * 128, d);
}

int Interpolate(int s, int d) {
    static const auto BlendCosineTable = [] {
        std::array<int, 256> table{};
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = Round(64 - 64 * std::cos(double(i) * std::numbers::pi / 255));
        return table;
    }();
    return BlendCosineTable[size_t(s)] + BlendCosineTable[size_t(d)];
}

struct TChannelOperation {
    TIERenderOperation Operation;

    /// Of a source and a destination sample. The result is clamped afterwards.
    int (*Combine)(int s, int d);
};

/// The operations that treat the three channels alike, in the order of the enumeration.
constexpr TChannelOperation ChannelOperations[] = {
    {ielNormal, [](int s, int) { return s; }},
    {ielAdd, [](int s, int d) { return d + s; }},
    {ielSub, [](int s, int d) { return std::abs(d - s); }},
    {ielDiv, [](int s, int d) { return d / std::max(s, 1); }},
    {ielMul, [](int s, int d) { return s * d >> 8; }},
    {ielOR, [](int s, int d) { return d | s; }},
    {ielAND, [](int s, int d) { return d & s; }},
    {ielXOR, [](int s, int d) { return d ^ s; }},
    {ielMAX, [](int s, int d) { return std::max(d, s); }},
    {ielMIN, [](int s, int d) { return std::min(d, s); }},
    {ielAverage, [](int s, int d) { return (s + d) / 2; }},
    {ielScreen, [](int s, int d) { return int(255 - (255 - d) * (255 - s) / 255.0); }},
    {ielNegation, [](int s, int d) { return 255 - std::abs(255 - s - d); }},
    {ielExclusion, [](int s, int d) { return s + d - (s * d >> 7); }},
    {ielOverlay, Overlay},
    {ielHardLight, [](int s, int d) { return Overlay(d, s); }},
    {ielSoftLight, SoftLight},
    {ielXFader, CrossFade},
    {ielColorEdge, [](int s, int d) { return Dodge(d * 256, s); }},
    {ielColorBurn, [](int s, int d) { return Burn((255 - d) * 256, s); }},
    {ielInverseColorDodge, [](int s, int d) { return Dodge(s * 256, d); }},
    {ielInverseColorBurn, [](int s, int d) { return Burn((255 - s) * 256, d); }},
    {ielSoftDodge, SoftDodge},
    {ielSoftBurn, [](int s, int d) { return SoftDodge(d, s); }},
    {ielReflect, [](int s, int d) { return Dodge(d * d, s); }},
    {ielGlow, [](int s, int d) { return Dodge(s * s, d); }},
    {ielFreeze, [](int s, int d) { return Burn((255 - d) * (255 - d), s); }},
    {ielEat, [](int s, int d) { return Burn((255 - s) * (255 - s), d); }},
    {ielSubtractive, [](int s, int d) { return s + d - 256; }},
    {ielInterpolation, Interpolate},
    {ielStamp, [](int s, int d) { return d + 2 * s - 256; }},
};
static_assert(ChannelOperations[size_t(ielStamp)].Operation == ielStamp);

/// The hue of one colour, the saturation of another and the lightness of a third.
TRGB MixHSL(TRGB hue, TRGB saturation, TRGB lightness) {
    return HSLToRGB({RGBToHSL(hue).h, RGBToHSL(saturation).s, RGBToHSL(lightness).l});
}

/// Dubois' least-squares red-cyan anaglyph, with `left` for the red eye.
TRGB Dubois(TRGB left, TRGB right) {
    const auto mix = [=](const std::array<double, 6>& w) {
        return LimitByte(
            Round(w[0] * left.r + w[1] * left.g + w[2] * left.b + w[3] * right.r + w[4] * right.g + w[5] * right.b));
    };
    return PackRGB(mix({0.4561, 0.500484, 0.176381, -0.0434706, -0.0879388, -0.00155529}),
                   mix({-0.0400822, -0.0378246, -0.0157589, 0.378476, 0.73364, -0.0184503}),
                   mix({-0.0152161, -0.0205971, -0.00546856, -0.0721527, -0.112961, 1.2264}));
}

} // namespace

TRGB BlendPixel(TRGB source, TRGB dest, TIERenderOperation operation, int row) {
    switch (operation) {
    case ielRed:
        return PackRGB(source.r, dest.g, dest.b);
    case ielGreen:
        return PackRGB(dest.r, source.g, dest.b);
    case ielBlue:
        return PackRGB(dest.r, dest.g, source.b);
    case ielHue:
        return MixHSL(source, dest, dest);
    case ielSaturation:
        return MixHSL(dest, source, dest);
    case ielColor:
        return MixHSL(source, source, dest);
    case ielLuminosity:
        return MixHSL(dest, dest, source);
    case ielStereoBW:
        return PackRGB(ColorToGrayLevel(dest), ColorToGrayLevel(source), ColorToGrayLevel(source));
    case ielStereoColor:
        return PackRGB(dest.r, source.g, source.b);
    case ielStereoColorDubois:
        return Dubois(dest, source);
    case ielStereoEven:
        return row % 2 == 0 ? source : dest;
    case ielStereoOdd:
        return row % 2 != 0 ? source : dest;
    case ielLuminosity2:
        return YCbCrToRGB(RGBToYCbCr(source).y, RGBToYCbCr(dest).cb, RGBToYCbCr(dest).cr);
    default:
        const auto combine = ChannelOperations[size_t(operation)].Combine;
        return {LimitByte(combine(source.b, dest.b)), LimitByte(combine(source.g, dest.g)),
                LimitByte(combine(source.r, dest.r))};
    }
}
