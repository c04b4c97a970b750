#include "spreadsheet/model/styles/Colors.h"

#include "base/Rounding.h"

namespace {

constexpr double TintTolerance = 1e-4;

// [MS-XLS] 2.5.161 Icv.
constexpr std::array<uint32_t, xcAutomatic> DefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0xFFFFFF, 0xFF0000,
    0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080,
    0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080,
    0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99,
    0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699,
    0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

constexpr std::array<uint32_t, size_t(cscExtList)> DefaultTheme = {0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D,
                                                                   0x4F81BD, 0xC0504D, 0x9BBB59, 0x8064A2,
                                                                   0x4BACC6, 0xF79646, 0x0000FF, 0x800080};

int Channel(uint32_t rgb, int shift) {
    return rgb >> shift & 0xFF;
}

uint32_t ToByte(double value) {
    return uint32_t(std::clamp(Round(value), 0, 255));
}

double HueToChannel(double low, double high, double hue) {
    hue -= std::floor(hue);
    if (6 * hue < 1)
        return low + (high - low) * 6 * hue;
    if (2 * hue < 1)
        return high;
    return 3 * hue < 2 ? low + (high - low) * (4 - 6 * hue) : low;
}

// ECMA-376 part 1, 18.8.19.
uint32_t ApplyTint(uint32_t rgb, double tint) {
    if (tint == 0)
        return rgb;
    THLSColor color = RGBToHLS(rgb);
    color.Lightness = tint > 0 ? color.Lightness * (1 - tint) + tint : color.Lightness * (1 + tint);
    return HLSToRGB(color);
}

} // namespace

bool TXc12Color::operator==(const TXc12Color& other) const {
    if (ColorType != other.ColorType)
        return false;
    return ColorType == exctAuto || ColorType == exctUnassigned ||
           (Value == other.Value && std::abs(Tint - other.Tint) < TintTolerance);
}

TXc12Color IndexColorToXc12Color(int index) {
    return {exctIndexed, std::min<uint32_t>(index, xcAutomatic)};
}

TXc12Color MakeXc12RGBColor(uint32_t rgb) {
    return {exctRgb, rgb & 0xFFFFFF};
}

TXc12Color MakeXc12ThemeColor(TXc12ClrSchemeColor theme, double tint) {
    return {exctTheme, uint32_t(theme), std::clamp(tint, -1.0, 1.0)};
}

size_t Xc12ColorHash(const TXc12Color& color) {
    // Without the tint, a file could fill one bucket with thousands of shades of one colour.
    const size_t shade = size_t(Round(color.Tint * 100)) << 26;
    return color.IsAutomatic() ? 0 : shade + size_t(color.Value) * 4 + size_t(color.ColorType);
}

TXc12Palette::TXc12Palette() : Indexed(DefaultPalette), Theme(DefaultTheme) {}

uint32_t TXc12Palette::Xc12ColorToRRGGBB(const TXc12Color& color, uint32_t automatic) const {
    if (color.IsAutomatic() || (color.ColorType == exctTheme && color.Value >= Theme.size()))
        return automatic;
    const uint32_t rgb = color.ColorType == exctIndexed ? Indexed[color.Value]
                         : color.ColorType == exctTheme ? Theme[color.Value]
                                                        : color.Value;
    return ApplyTint(rgb & 0xFFFFFF, color.Tint);
}

THLSColor RGBToHLS(uint32_t rgb) {
    const double red = Channel(rgb, 16) / 255.0;
    const double green = Channel(rgb, 8) / 255.0;
    const double blue = Channel(rgb, 0) / 255.0;
    const auto [low, high] = std::minmax({red, green, blue});
    const double spread = high - low;
    const double lightness = (high + low) / 2;
    if (spread == 0)
        return {0, lightness, 0};
    const double sixths = high == red     ? (green - blue) / spread
                          : high == green ? (blue - red) / spread + 2
                                          : (red - green) / spread + 4;
    return {sixths / 6 - std::floor(sixths / 6), lightness, spread / (1 - std::abs(2 * lightness - 1))};
}

uint32_t HLSToRGB(const THLSColor& color) {
    const double high = color.Lightness + color.Saturation * std::min(color.Lightness, 1 - color.Lightness);
    const double low = 2 * color.Lightness - high;
    const auto channel = [&](double offset) { return ToByte(255 * HueToChannel(low, high, color.Hue + offset)); };
    return channel(1.0 / 3) << 16 | channel(0) << 8 | channel(-1.0 / 3);
}

uint32_t PackedHSLToRGB(uint32_t hsl) {
    return HLSToRGB(
        {.Hue = Channel(hsl, 16) / 255.0, .Lightness = Channel(hsl, 0) / 255.0, .Saturation = Channel(hsl, 8) / 255.0});
}

uint32_t BlendColor(uint32_t from, uint32_t to, double factor) {
    uint32_t blend = 0;
    for (int shift : {0, 8, 16})
        blend |= ToByte(Channel(from, shift) + factor * (Channel(to, shift) - Channel(from, shift))) << shift;
    return blend;
}
