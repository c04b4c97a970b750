#include "image/processing/Colors.h"

#include "base/Rounding.h"
#include "image/core/Settings.h"
#include "image/core/color/ColorSpaces.h"
#include "image/processing/Rows.h"

#include <numeric>

namespace {

constexpr int Daylight = 6500;

using TCurve = std::array<uint8_t, 256>;

template <class TLevel> TCurve Curve(TLevel level) {
    TCurve curve;
    for (int i = 0; i < 256; ++i)
        curve[i] = LimitByte(Round(level(i)));
    return curve;
}

void ApplyCurves(TIEBitmap& bitmap, const TCurve& red, const TCurve& green, const TCurve& blue) {
    ChangePixels(bitmap, [&](TRGB c) { return PackRGB(red[c.r], green[c.g], blue[c.b]); });
}

void ApplyCurve(TIEBitmap& bitmap, const TCurve& curve) {
    ApplyCurves(bitmap, curve, curve, curve);
}

/// Moves a share, from 0 to 1, that many per cent of the way to its end.
double Toward(double share, int amount) {
    return share + (amount < 0 ? share : 1 - share) * amount / 100;
}

/// Scales a saturation, so that grey stays grey.
double Scaled(double saturation, int amount) {
    return std::min(saturation * (100 + amount) / 100, 1.0);
}

/// The colour of a black body, by curves fitted to the Planckian locus.
std::array<double, 3> LightOf(int kelvin) {
    const double t = std::clamp(kelvin, 1000, 40000) / 100.0;
    const double red = t <= 66 ? 255 : 329.7 * std::pow(t - 60, -0.1332);
    const double green = t <= 66 ? 99.47 * std::log(t) - 161.12 : 288.12 * std::pow(t - 60, -0.0755);
    const double blue = t >= 66 ? 255 : t <= 19 ? 0 : 138.52 * std::log(t - 10) - 305.04;
    return {red, green, blue};
}

} // namespace

void ConvertToGray(TIEBitmap& bitmap) {
    ChangePixels(bitmap, [weights = TGrayWeights()](TRGB color) { return GrayRGB(weights(color)); });
}

void IntensityRGBAll(TIEBitmap& bitmap, int red, int green, int blue) {
    const auto shifted = [](int by) { return Curve([by](int level) { return level + by; }); };
    ApplyCurves(bitmap, shifted(red), shifted(green), shifted(blue));
}

void AdjustBrightnessContrastSaturation(TIEBitmap& bitmap, int brightness, int contrast, int saturation) {
    // The slope runs from flat, through 1, to 5.
    const double slope = contrast < 0 ? 1 + contrast / 100.0 : 1 / (1 - contrast / 125.0);
    ApplyCurve(bitmap, Curve([&](int level) { return (level - 127.5) * slope + 127.5 + brightness * 2.55; }));
    if (saturation == 0)
        return;
    ChangePixels(bitmap, [saturation, weights = TGrayWeights()](TRGB c) {
        const int gray = weights(c);
        const auto spread = [&](int level) { return LimitByte(gray + (level - gray) * (100 + saturation) / 100); };
        return PackRGB(spread(c.r), spread(c.g), spread(c.b));
    });
}

void Contrast(TIEBitmap& bitmap, int amount) {
    AdjustBrightnessContrastSaturation(bitmap, 0, amount, 0);
}

void GammaCorrect(TIEBitmap& bitmap, double gamma) {
    ApplyCurve(bitmap, Curve([gamma](int level) { return 255 * std::pow(level / 255.0, 1 / gamma); }));
}

void HSVVar(TIEBitmap& bitmap, int hue, int saturation, int value) {
    ChangePixels(bitmap, [=](TRGB color) {
        const THSL hsl = RGBToHSL(color);
        const double oldValue = hsl.l + hsl.s * std::min(hsl.l, 1 - hsl.l);
        const double s = oldValue > 0 ? Scaled(2 * (1 - hsl.l / oldValue), saturation) : 0;
        const double v = Toward(oldValue, value);
        const double lightness = v * (1 - s / 2);
        const double room = std::min(lightness, 1 - lightness);
        return HSLToRGB({hsl.h + hue / 360.0, room > 0 ? std::min((v - lightness) / room, 1.0) : 0, lightness});
    });
}

void HSLVar(TIEBitmap& bitmap, int hue, int saturation, int luminance) {
    ChangePixels(bitmap, [=](TRGB color) {
        const THSL hsl = RGBToHSL(color);
        return HSLToRGB({hsl.h + hue / 360.0, Scaled(hsl.s, saturation), Toward(hsl.l, luminance)});
    });
}

void AdjustTemperature(TIEBitmap& bitmap, int kelvin) {
    const auto tinted = [light = LightOf(kelvin), white = LightOf(Daylight)](int channel) {
        return Curve([&](int level) { return level * light[channel] / white[channel]; });
    };
    ApplyCurves(bitmap, tinted(0), tinted(1), tinted(2));
}

void StretchLevels(TIEBitmap& bitmap, int low, int high) {
    ApplyCurve(bitmap, Curve([=](int level) { return (level - low) * 255.0 / std::max(high - low, 1); }));
}

void HistEqualize(TIEBitmap& bitmap, int amount) {
    bitmap.SetPixelFormat(ie24RGB);
    std::array<int64_t, 256> atMost = {};
    const TGrayWeights weights;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            atMost[weights(bitmap.ScanLine<TRGB>(y)[x])] += bitmap.GetAlpha(x, y) != 0;
    std::partial_sum(atMost.begin(), atMost.end(), atMost.begin());
    const auto first = std::ranges::upper_bound(atMost, 0);
    if (first == atMost.end() || *first == atMost.back())
        return;
    ApplyCurve(bitmap, Curve([&](int level) {
                   const double even = 255.0 * double(atMost[level] - *first) / double(atMost.back() - *first);
                   return level + (std::max(even, 0.0) - level) * amount / 100;
               }));
}
