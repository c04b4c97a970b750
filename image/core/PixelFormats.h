#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

enum class TIEPixelFormat : uint8_t {
    ienull,
    ie1g,     ///< The leftmost pixel is a byte's highest bit; 1 is white.
    ie8p,     ///< An index into the palette.
    ie8g,     ///< uint8_t
    ie16g,    ///< uint16_t
    ie24RGB,  ///< TRGB
    ie32f,    ///< float, from 0 (black) to 1 (white).
    ieCMYK,   ///< TCMYK
    ie48RGB,  ///< TRGB48
    ieCIELab, ///< TCIELab
    ie32RGB,  ///< TRGBA; the fourth byte is not the bitmap's alpha channel.
};
using enum TIEPixelFormat;

using TIEPixelFormatSet = std::initializer_list<TIEPixelFormat>;

constexpr int BitsPerPixelOf(TIEPixelFormat format) {
    return std::array{0, 1, 8, 8, 16, 24, 32, 32, 48, 24, 32}[size_t(format)];
}

constexpr int ChannelCountOf(TIEPixelFormat format) {
    return std::array{0, 1, 1, 1, 1, 3, 1, 4, 3, 3, 4}[size_t(format)];
}

/// The bytes of a row that is padded to a multiple of `alignBits`.
constexpr int64_t RowSizeAligned(int64_t width, int bitsPerPixel, int alignBits) {
    return (width * bitsPerPixel + alignBits - 1) / alignBits * (alignBits / 8);
}

/// Blue comes first; PackRGB takes the usual order.
struct TRGB {
    uint8_t b, g, r;
    bool operator==(const TRGB&) const = default;
};

struct TRGBA {
    uint8_t b, g, r, a;
    bool operator==(const TRGBA&) const = default;
};

/// Unlike TRGB, red comes first.
struct TRGB48 {
    uint16_t r, g, b;
    bool operator==(const TRGB48&) const = default;
};

/// Stored inverted: 255 is no ink.
struct TCMYK {
    uint8_t c, m, y, k;
    bool operator==(const TCMYK&) const = default;
};

/// `l` is L* times 2.55.
struct TCIELab {
    uint8_t l;
    int8_t a, b;
    bool operator==(const TCIELab&) const = default;
};

constexpr int PaletteSize = 256;
using TIERGBPalette = std::array<TRGB, PaletteSize>;

/// A colour as $BBGGRR.
using TColor = uint32_t;

struct TIERectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TIERectangle&) const = default;
};

constexpr TRGB PackRGB(uint8_t red, uint8_t green, uint8_t blue) {
    return {blue, green, red};
}

constexpr TRGB GrayRGB(uint8_t level) {
    return {level, level, level};
}

constexpr TRGB BlackRGB = GrayRGB(0);
constexpr TRGB WhiteRGB = GrayRGB(255);

constexpr TRGB ColorToTRGB(TColor color) {
    return PackRGB(uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16));
}

constexpr TColor TRGBToColor(TRGB color) {
    return TColor(color.r | color.g << 8 | color.b << 16);
}

constexpr uint8_t LimitByte(int value) {
    return uint8_t(std::clamp(value, 0, 255));
}

constexpr uint16_t LimitWord(int value) {
    return uint16_t(std::clamp(value, 0, 65535));
}

/// Moves `under` toward `over` by `alpha` / 256, rounding down. Every blend of the image model goes by this.
constexpr uint8_t BlendSample(int under, int over, int alpha) {
    return uint8_t(under + ((over - under) * alpha >> 8));
}

constexpr TRGB BlendRGB(TRGB under, TRGB over, int alpha) {
    return {BlendSample(under.b, over.b, alpha), BlendSample(under.g, over.g, alpha),
            BlendSample(under.r, over.r, alpha)};
}

/// Pixel `x` of a row of 1-bit pixels.
constexpr bool GetBit(const uint8_t* row, int64_t x) {
    return row[x >> 3] & (0x80 >> (x & 7));
}

constexpr void SetBit(uint8_t* row, int64_t x, bool value) {
    const uint8_t bit = uint8_t(0x80 >> (x & 7));
    row[x >> 3] = value ? row[x >> 3] | bit : row[x >> 3] & ~bit;
}
