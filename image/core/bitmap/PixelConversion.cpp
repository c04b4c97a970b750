#include "image/core/bitmap/PixelConversion.h"

#include "base/Parallel.h"
#include "image/core/Settings.h"
#include "image/core/color/ColorSpaces.h"
#include "image/core/color/Dithering.h"
#include "image/core/color/Quantizer.h"

#include <QtEndian>
#include <cstring>

namespace {

/// Several huge pages, so that threads seldom fault the same one in.
constexpr int PixelsPerTask = 1 << 21;

template <class TFrom, class TTo, class TConvert> void Map(const void* in, int count, void* out, TConvert convert) {
    std::transform(static_cast<const TFrom*>(in), static_cast<const TFrom*>(in) + count, static_cast<TTo*>(out),
                   convert);
}

/// `colorOf` gives a TRGB as the low bytes of a word. Whole words are stored, which is twice as fast; the spare byte
/// falls on the next pixel.
template <class TColorOf> void ExpandToRGB(const uint8_t* in, int count, TRGB* out, TColorOf colorOf) {
    for (int x = 0; x + 1 < count; ++x)
        qToLittleEndian<uint32_t>(colorOf(in[x]), out + x);
    if (count > 0) {
        const uint32_t last = colorOf(in[count - 1]);
        out[count - 1] = {uint8_t(last), uint8_t(last >> 8), uint8_t(last >> 16)};
    }
}

void LookUpColors(const uint8_t* indices, int count, const TIERGBPalette& palette, TRGB* out) {
    if (count < PaletteSize)
        return Map<uint8_t, TRGB>(indices, count, out, [&](uint8_t index) { return palette[index]; });
    std::array<uint32_t, PaletteSize> words;
    std::ranges::transform(palette, words.begin(),
                           [](TRGB color) { return uint32_t(color.b | color.g << 8 | color.r << 16); });
    ExpandToRGB(indices, count, out, [&](uint8_t index) { return words[index]; });
}

void ConvertColor(const void* in, TIEColorSpace inputSpace, void* out, TIEColorSpace outputSpace, int count) {
    GetGlobalImageSettings().ConvertColorFunction(in, inputSpace, out, outputSpace, count, nullptr);
}

TRGB48 Widen(TRGB color) {
    return {uint16_t(color.r * 257), uint16_t(color.g * 257), uint16_t(color.b * 257)};
}

uint16_t Gray16(TRGB48 color) {
    return uint16_t((color.r * 212u + color.g * 713u + color.b * 75u) / 1000);
}

template <class TPixel> float Luminance(TPixel color, double maximum) {
    return float((color.r * 0.2126 + color.g * 0.7152 + color.b * 0.0722) / maximum);
}

void ConvertFromGray16(const uint8_t* in, int count, TIEPixelFormat to, uint8_t* out) {
    if (to == ie32f)
        Map<uint16_t, float>(in, count, out, [](uint16_t v) { return float(v) / 65535; });
    else
        Map<uint16_t, TRGB48>(in, count, out, [](uint16_t v) { return TRGB48{v, v, v}; });
}

void ConvertFromFloat(const uint8_t* in, int count, TIEPixelFormat to, uint8_t* out) {
    const auto level = [](float v) { return uint16_t(ScaleFloatSample(v, 65535)); };
    if (to == ie16g)
        Map<float, uint16_t>(in, count, out, level);
    else
        Map<float, TRGB48>(in, count, out, [&](float v) { return TRGB48{level(v), level(v), level(v)}; });
}

void ConvertFromRGB48(const uint8_t* in, int count, TIEPixelFormat to, uint8_t* out) {
    if (to == ie16g)
        Map<TRGB48, uint16_t>(in, count, out, Gray16);
    else
        Map<TRGB48, float>(in, count, out, [](TRGB48 v) { return std::min(Luminance(v, 256 * 255), 1.0f); });
}

bool IsDeep(TIEPixelFormat format) {
    return format == ie16g || format == ie32f || format == ie48RGB;
}

/// Between the formats with more than eight bits a sample, which the way through TRGB would lose.
void ConvertDeepRow(const TIEBitmap& source, int y, TIEBitmap& dest) {
    const TIEPixelFormat from = source.PixelFormat();
    const auto convert = from == ie16g ? ConvertFromGray16 : from == ie32f ? ConvertFromFloat : ConvertFromRGB48;
    convert(source.ScanLine(y), source.Width(), dest.PixelFormat(), dest.ScanLine(y));
}

void ConvertRows(const TIEBitmap& source, TIEBitmap& dest) {
    const int width = source.Width();
    ParallelFor(source.Height(), PixelsPerTask / width, [&](int64_t begin, int64_t end) {
        TRgbRows rows(source);
        for (int y = int(begin); y < end; ++y) {
            if (IsDeep(source.PixelFormat()) && IsDeep(dest.PixelFormat()))
                ConvertDeepRow(source, y, dest);
            else if (dest.PixelFormat() == ie24RGB)
                RowToRGB(source, y, 0, width, dest.ScanLine<TRGB>(y));
            else
                RowFromRGB(rows[y], width, dest.PixelFormat(), dest.ScanLine(y));
        }
    });
}

/// Grey levels to ie24RGB, with BlackValue and WhiteValue as the ends of the range.
template <class TSample> void ConvertWindow(const TIEBitmap& source, TIEBitmap& dest) {
    const double black = std::trunc(source.BlackValue);
    const double range = source.WhiteValue - source.BlackValue;
    std::vector<TRGB> shown(size_t(std::numeric_limits<TSample>::max()) + 1);
    for (size_t v = 0; v < shown.size(); ++v)
        shown[v] = GrayRGB(uint8_t(ScaleFloatSample((double(v) - black) / range, 255)));
    for (int y = 0; y < source.Height(); ++y)
        Map<TSample, TRGB>(source.ScanLine(y), source.Width(), dest.ScanLine(y), [&](TSample v) { return shown[v]; });
    dest.BlackValue = dest.WhiteValue = 0;
}

void ConvertToPalette(const TIEBitmap& source, TIEBitmap& dest) {
    const int width = source.Width();
    dest.Palette = {};
    if (source.PixelFormat() == ie1g) {
        dest.Palette[1] = WhiteRGB;
        dest.PaletteUsed = 2;
        for (int y = 0; y < source.Height(); ++y)
            for (int x = 0; x < width; ++x)
                dest.ScanLine(y)[x] = GetBit(source.ScanLine(y), x);
        return;
    }
    const int colorCount = source.ChannelCount() == 1 ? PaletteSize : source.PaletteUsed;
    const TIEQuantizer quantizer(source, dest.Palette, colorCount);
    dest.PaletteUsed = quantizer.ColorCount();
    ParallelFor(source.Height(), PixelsPerTask / width, [&](int64_t begin, int64_t end) {
        TRgbRows rows(source);
        for (int y = int(begin); y < end; ++y)
            quantizer.MapRow(rows[y], width, dest.ScanLine(y));
    });
}

} // namespace

void RowToRGB(const TIEBitmap& source, int y, int x, int count, TRGB* out) {
    const uint8_t* in = source.ScanLine(y) + int64_t(x) * (source.BitCount() / 8);
    switch (source.PixelFormat()) {
    case ienull:
        return;
    case ie1g:
        for (int i = 0; i < count; ++i)
            out[i] = GrayRGB(GetBit(in, x + i) ? 255 : 0);
        return;
    case ie8p:
        return LookUpColors(in, count, source.Palette, out);
    case ie8g:
        return ExpandToRGB(in, count, out, [](uint8_t level) { return level * 0x010101u; });
    case ie16g:
        return Map<uint16_t, TRGB>(in, count, out, [](uint16_t v) { return GrayRGB(uint8_t(v >> 8)); });
    case ie24RGB:
        std::memcpy(out, in, sizeof(TRGB) * size_t(count));
        return;
    case ie32f:
        return Map<float, TRGB>(in, count, out, [](float v) { return GrayRGB(uint8_t(ScaleFloatSample(v, 255))); });
    case ieCMYK:
        return ConvertColor(in, iecmsCMYK, out, iecmsBGR, count);
    case ie48RGB:
        return ConvertColor(in, iecmsRGB48, out, iecmsBGR, count);
    case ieCIELab:
        return ConvertColor(in, iecmsCIELab, out, iecmsBGR, count);
    case ie32RGB:
        return Map<TRGBA, TRGB>(in, count, out, [](TRGBA v) { return TRGB{v.b, v.g, v.r}; });
    }
}

void RowFromRGB(const TRGB* colors, int count, TIEPixelFormat format, void* out) {
    switch (format) {
    case ienull:
    case ie1g:
    case ie8p:
        return;
    case ie8g:
        return ConvertColor(colors, iecmsBGR, out, iecmsGray8, count);
    case ie16g:
        return Map<TRGB, uint16_t>(colors, count, out, [](TRGB v) { return Gray16(Widen(v)); });
    case ie24RGB:
        return ConvertColor(colors, iecmsBGR, out, iecmsBGR, count);
    case ie32f:
        return Map<TRGB, float>(colors, count, out, [](TRGB v) { return Luminance(v, 255); });
    case ieCMYK:
        return ConvertColor(colors, iecmsBGR, out, iecmsCMYK, count);
    case ie48RGB:
        return Map<TRGB, TRGB48>(colors, count, out, Widen);
    case ieCIELab:
        return ConvertColor(colors, iecmsBGR, out, iecmsCIELab, count);
    case ie32RGB:
        return Map<TRGB, TRGBA>(colors, count, out, [](TRGB v) { return TRGBA{v.b, v.g, v.r, 255}; });
    }
}

TIEBitmap ConvertPixels(const TIEBitmap& source, TIEPixelFormat format) {
    TIEBitmap dest(source.Width(), source.Height(), format);
    static_cast<TBitmapAttributes&>(dest) = source;
    // The size of the old palette must not limit a later one.
    if (source.PixelFormat() == ie8p)
        dest.PaletteUsed = PaletteSize;
    const bool hasWindow = format == ie24RGB && source.WhiteValue != source.BlackValue;
    if (format == ie1g)
        ReduceToOneBit(source, dest, source.DefaultDitherMethod);
    else if (format == ie8p)
        ConvertToPalette(source, dest);
    else if (hasWindow && source.PixelFormat() == ie8g)
        ConvertWindow<uint8_t>(source, dest);
    else if (hasWindow && source.PixelFormat() == ie16g)
        ConvertWindow<uint16_t>(source, dest);
    else
        ConvertRows(source, dest);
    return dest;
}

TIEPixelFormat NearestPixelFormat(TIEPixelFormat format, TIEPixelFormatSet allowed) {
    static const std::map<TIEPixelFormat, std::vector<TIEPixelFormat>> preferences = {
        {ienull, {}},
        {ie1g, {ie8g, ie16g, ie32f, ie24RGB}},
        {ie8p, {ie24RGB, ieCMYK, ie48RGB, ieCIELab}},
        {ie8g, {ie16g, ie32f, ie24RGB, ieCMYK, ie48RGB}},
        {ie16g, {ie32f, ie8g, ie48RGB, ie24RGB, ieCMYK}},
        {ie24RGB, {ieCMYK, ieCIELab, ie48RGB, ie8p, ie16g, ie8g}},
        {ie32f, {ie16g, ie8g, ie24RGB, ie48RGB, ieCIELab}},
        {ieCMYK, {ie24RGB, ie48RGB, ieCIELab, ie8g}},
        {ie48RGB, {ie24RGB, ieCMYK, ieCIELab, ie16g}},
        {ieCIELab, {ie24RGB, ieCMYK, ie48RGB, ie8g}},
        {ie32RGB, {ie24RGB, ieCMYK, ie48RGB, ie8g}},
    };
    if (allowed.size() == 0 || std::ranges::count(allowed, format))
        return format;
    const std::vector<TIEPixelFormat>& candidates = preferences.at(format);
    const auto found = std::ranges::find_first_of(candidates, allowed);
    return found != candidates.end() ? *found : std::max(allowed);
}

const TRGB* TRgbRows::operator[](int y) {
    if (FBitmap.PixelFormat() == ie24RGB)
        return FBitmap.ScanLine<TRGB>(y);
    FRow.resize(size_t(FBitmap.Width()));
    RowToRGB(FBitmap, y, 0, FBitmap.Width(), FRow.data());
    return FRow.data();
}

TBitmapInFormat::TBitmapInFormat(const TIEBitmap& bitmap, TIEPixelFormatSet allowed) : FOriginal(bitmap) {
    const TIEPixelFormat format = NearestPixelFormat(bitmap.PixelFormat(), allowed);
    if (format != bitmap.PixelFormat())
        FCopy = bitmap.Converted(format);
}
