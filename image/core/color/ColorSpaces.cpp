#include "image/core/color/ColorSpaces.h"

#include "base/Rounding.h"
#include "image/core/IOParams.h"
#include "image/core/Settings.h"

#include <cstring>

namespace {

constexpr double LabThreshold = 0.008856;
constexpr double LabSlope = 7.787;
constexpr double LabOffset = 16.0 / 116;

using TSixBytes = std::array<uint8_t, 6>;

template <class TFrom, class TTo, class TConvert> void Map(const void* in, void* out, int count, TConvert convert) {
    for (int i = 0; i < count; ++i)
        static_cast<TTo*>(out)[i] = convert(TFrom(static_cast<const TFrom*>(in)[i]));
}

double Linearize(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double LinearLevel(uint8_t level) {
    static const auto table = [] {
        std::array<double, 256> linear{};
        for (size_t i = 0; i < linear.size(); ++i)
            linear[i] = Linearize(double(i) / 255);
        return linear;
    }();
    return table[level];
}

/// The nearest sRGB level, found among the midpoints between levels, which is much faster than a power.
uint8_t EncodedLevel(double linear) {
    static const auto midpoints = [] {
        std::array<double, 255> bounds{};
        for (size_t i = 0; i < bounds.size(); ++i)
            bounds[i] = Linearize((double(i) + 0.5) / 255);
        return bounds;
    }();
    size_t level = 0;
    for (size_t step = 128; step > 0; step /= 2)
        level += linear > midpoints[level + step - 1] ? step : 0;
    return uint8_t(level);
}

double LabCurve(double t) {
    return t > LabThreshold ? std::cbrt(t) : LabSlope * t + LabOffset;
}

double InverseLabCurve(double f) {
    return f * f * f > LabThreshold ? f * f * f : (f - LabOffset) / LabSlope;
}

TRGB SwapRedBlue(TRGB color) {
    return {color.r, color.g, color.b};
}

TRGB PlainCMYKToBGR(TCMYK color) {
    const auto shade = [k = unsigned(color.k)](unsigned ink) { return uint8_t(ink * k / 255); };
    return PackRGB(shade(color.c), shade(color.m), shade(color.y));
}

TCMYK PlainBGRToCMYK(TRGB color) {
    const uint8_t brightest = std::max({color.r, color.g, color.b});
    const auto ink = [=](int channel) { return uint8_t(brightest == 0 ? 255 : channel * 255 / brightest); };
    return {ink(color.r), ink(color.g), ink(color.b), brightest};
}

/// Converts to or from CMYK as a printing press would.
bool ConvertByPressProfile(const void* input, TIEColorSpace inputSpace, void* output, TIEColorSpace outputSpace,
                           int width) {
    const bool isFromInk = inputSpace == iecmsCMYK || inputSpace == iecmsCMYK6;
    if (!(isFromInk || outputSpace == iecmsCMYK) || !GetGlobalImageSettings().UseCMYKProfile)
        return false;
    static const TIEICC press = [] {
        TIEICC profile;
        profile.Assign_CMYKProfile();
        return profile;
    }();
    const TIEICC screen = TIEICC::sRGB();
    return (isFromInk ? press : screen)
        .Transform(isFromInk ? screen : press, inputSpace, outputSpace, input, output, width);
}

bool ConvertByProfile(const void* input, TIEColorSpace inputSpace, void* output, TIEColorSpace outputSpace, int width,
                      const TIOParamsVals& params) {
    const TIEICC& profile = params.InputICCProfile.IsValid() ? params.InputICCProfile : params.DefaultICCProfile;
    return !profile.IsApplied() &&
           profile.Transform(params.OutputICCProfile, inputSpace, outputSpace, input, output, width);
}

void ConvertToBGR(const void* in, TIEColorSpace space, void* out, int width) {
    switch (space) {
    case iecmsRGB:
        return Map<TRGB, TRGB>(in, out, width, [](TRGB v) { return SwapRedBlue(v); });
    case iecmsBGR:
        std::memmove(out, in, sizeof(TRGB) * size_t(width));
        return;
    case iecmsCMYK:
        return Map<TCMYK, TRGB>(in, out, width, [](TCMYK v) { return PlainCMYKToBGR(v); });
    case iecmsCMYK6:
        return Map<TSixBytes, TRGB>(in, out, width, [](TSixBytes v) {
            return PlainCMYKToBGR({uint8_t(~v[0]), uint8_t(~v[1]), uint8_t(~v[2]), uint8_t(~v[3])});
        });
    case iecmsCIELab:
        return Map<TCIELab, TRGB>(in, out, width, CIELabToBGR);
    case iecmsGray8:
        return Map<uint8_t, TRGB>(in, out, width, [](uint8_t v) { return GrayRGB(v); });
    case iecmsRGB48:
        return Map<TSixBytes, TRGB>(in, out, width, [](TSixBytes v) { return PackRGB(v[1], v[3], v[5]); });
    case iecmsRGB48_SE:
        return Map<TSixBytes, TRGB>(in, out, width, [](TSixBytes v) { return PackRGB(v[0], v[2], v[4]); });
    case iecmsYCBCR:
        return Map<TYCbCr, TRGB>(in, out, width, [](TYCbCr v) { return YCbCrToRGB(v.y, v.cb, v.cr); });
    }
}

void ConvertFromBGR(const void* in, void* out, TIEColorSpace space, int width) {
    if (space == iecmsRGB)
        ConvertToBGR(in, iecmsRGB, out, width);
    else if (space == iecmsCMYK)
        Map<TRGB, TCMYK>(in, out, width, PlainBGRToCMYK);
    else if (space == iecmsCIELab)
        Map<TRGB, TCIELab>(in, out, width, BGRToCIELab);
    else if (space == iecmsGray8)
        Map<TRGB, uint8_t>(in, out, width, TGrayWeights());
}

} // namespace

void DefaultConvertColor(const void* input, TIEColorSpace inputSpace, void* output, TIEColorSpace outputSpace,
                         int width, const TIOParamsVals* params) {
    if (params && GetGlobalImageSettings().EnableCMS &&
        ConvertByProfile(input, inputSpace, output, outputSpace, width, *params))
        return;
    if (ConvertByPressProfile(input, inputSpace, output, outputSpace, width))
        return;
    if (outputSpace == iecmsBGR)
        ConvertToBGR(input, inputSpace, output, width);
    else if (inputSpace == iecmsBGR)
        ConvertFromBGR(input, output, outputSpace, width);
}

TRGB CMYKToBGR(TCMYK color) {
    TRGB converted{};
    DefaultConvertColor(&color, iecmsCMYK, &converted, iecmsBGR, 1);
    return converted;
}

TCMYK BGRToCMYK(TRGB color) {
    TCMYK converted{};
    DefaultConvertColor(&color, iecmsBGR, &converted, iecmsCMYK, 1);
    return converted;
}

TRGB CIELabToBGR(TCIELab color) {
    const double fy = (color.l / 2.55 + 16) / 116;
    const double x = InverseLabCurve(fy + color.a / 500.0) * 0.95047;
    const double y = InverseLabCurve(fy);
    const double z = InverseLabCurve(fy - color.b / 200.0) * 1.08883;
    return PackRGB(EncodedLevel(3.2406 * x - 1.5372 * y - 0.4986 * z),
                   EncodedLevel(-0.9689 * x + 1.8758 * y + 0.0415 * z),
                   EncodedLevel(0.0557 * x - 0.204 * y + 1.057 * z));
}

TCIELab BGRToCIELab(TRGB color) {
    const double r = LinearLevel(color.r);
    const double g = LinearLevel(color.g);
    const double b = LinearLevel(color.b);
    const double y = 0.212671 * r + 0.71516 * g + 0.072169 * b;
    const double fx = LabCurve((0.412453 * r + 0.35758 * g + 0.180423 * b) / 0.95047);
    const double fy = LabCurve(y);
    const double fz = LabCurve((0.019334 * r + 0.119193 * g + 0.950227 * b) / 1.088883);
    const double lightness = y > LabThreshold ? 116 * fy - 16 : 903.3 * y;
    // White must not lose a level to the rounding of 2.55.
    constexpr double Slack = 1e-6;
    return {uint8_t(lightness * 2.55 + Slack), int8_t((fx - fy) * 500), int8_t((fy - fz) * 200)};
}

TRGB YCbCrToRGB(int y, int cb, int cr) {
    return PackRGB(LimitByte(int(y + 1.402 * (cr - 128))),
                   LimitByte(int(y - 0.34414 * (cb - 128) - 0.71414 * (cr - 128))),
                   LimitByte(int(y + 1.772 * (cb - 128))));
}

TYCbCr RGBToYCbCr(TRGB color) {
    // In hundred-thousandths, so that greys come out exact.
    constexpr int Unit = 100'000;
    const auto mix = [=](int red, int green, int blue, int offset) {
        return LimitByte((red * color.r + green * color.g + blue * color.b + offset * Unit) / Unit);
    };
    return {mix(29900, 58700, 11400, 0), mix(-16874, -33126, 50000, 128), mix(50000, -41869, -8131, 128)};
}

THSL RGBToHSL(TRGB color) {
    const auto [least, most] = std::minmax<int>({color.r, color.g, color.b});
    const double spread = most - least;
    const double lightness = (most + least) / 510.0;
    if (spread == 0)
        return {0, 0, lightness};
    const double sixths = most == color.r   ? 6 + (color.g - color.b) / spread
                          : most == color.g ? 2 + (color.b - color.r) / spread
                                            : 4 + (color.r - color.g) / spread;
    return {std::fmod(sixths, 6) / 6, spread / (255 - std::abs(most + least - 255)), lightness};
}

TRGB HSLToRGB(THSL color) {
    const double halfChroma = color.s * std::min(color.l, 1 - color.l);
    const double twelfths = (color.h - std::floor(color.h)) * 12;
    const auto channel = [&](int offset) {
        const double k = std::fmod(offset + twelfths, 12);
        return LimitByte(Round(255 * (color.l - halfChroma * std::clamp(std::min(k - 3, 9 - k), -1.0, 1.0))));
    };
    return PackRGB(channel(0), channel(8), channel(4));
}
