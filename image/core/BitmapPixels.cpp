// The members of TIEBitmap that read, write and test pixels, whatever their format.

#include "image/core/Bitmap.h"
#include "image/core/Settings.h"
#include "image/core/bitmap/PixelConversion.h"
#include "image/core/color/Quantizer.h"

#include <cstring>

namespace {

void FillBits(uint8_t* row, int begin, int end, bool value) {
    for (; begin < end && begin % 8 != 0; ++begin)
        SetBit(row, begin, value);
    const int wholeBytes = (end - begin) / 8;
    std::memset(row + begin / 8, value ? 0xFF : 0, size_t(wholeBytes));
    for (begin += wholeBytes * 8; begin < end; ++begin)
        SetBit(row, begin, value);
}

template <class TPixel> void FillWith(TIEBitmap& bitmap, const TIERectangle& area, TPixel pixel) {
    TPixel* first = bitmap.ScanLine<TPixel>(area.y) + area.x;
    std::fill_n(first, area.width, pixel);
    for (int y = area.y + 1; y < area.y + area.height; ++y)
        std::memcpy(bitmap.ScanLine<TPixel>(y) + area.x, first, sizeof(TPixel) * size_t(area.width));
}

void FillKeepingFourthByte(TIEBitmap& bitmap, const TIERectangle& area, TRGB color) {
    for (int y = area.y; y < area.y + area.height; ++y)
        for (TRGBA& pixel : std::span(bitmap.ScanLine<TRGBA>(y) + area.x, size_t(area.width)))
            pixel = {color.b, color.g, color.r, pixel.a};
}

template <class TPixel> bool IsGray(const TPixel& pixel) {
    return pixel.r == pixel.g && pixel.g == pixel.b;
}

template <class TPixel> bool AllGray(const TPixel* pixels, int count) {
    return std::all_of(pixels, pixels + count, IsGray<TPixel>);
}

} // namespace

TRGB TIEBitmap::GetPixels(int x, int y) const {
    TRGB color = BlackRGB;
    RowToRGB(*this, y, x, 1, &color);
    return color;
}

void TIEBitmap::SetPixels(int x, int y, TRGB color) {
    switch (FPixelFormat) {
    case ienull:
    case ie8p:
        return;
    case ie1g:
        return SetBit(ScanLine(y), x, color != BlackRGB);
    case ie16g:
        ScanLine<uint16_t>(y)[x] = uint16_t(ColorToGrayLevel(color) * 257);
        return;
    case ie32f:
        ScanLine<float>(y)[x] = float(ColorToGrayLevel(color)) / 255;
        return;
    default:
        return RowFromRGB(&color, 1, FPixelFormat, ScanLine(y) + int64_t(x) * (BitCount() / 8));
    }
}

void TIEBitmap::Fill(double value) {
    FillRect(0, 0, FWidth - 1, FHeight - 1, value);
}

double TIEBitmap::FillValueOf(TRGB color) const {
    const int level = ColorToGrayLevel(color);
    switch (FPixelFormat) {
    case ie1g:
        return level >= 128;
    case ie8p:
        return NearestColorIndex(std::span(Palette).first(size_t(std::clamp(PaletteUsed, 1, PaletteSize))), color);
    case ie8g:
        return level;
    case ie16g:
        return level * 257;
    case ie32f:
        return level / 255.0;
    default:
        return TRGBToColor(color);
    }
}

void TIEBitmap::FillRect(int x1, int y1, int x2, int y2, double value) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, FWidth - 1);
    y2 = std::min(y2, FHeight - 1);
    if (x2 < x1 || y2 < y1)
        return;
    const TIERectangle area{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
    const auto whole = uint32_t(int64_t(value));
    const TRGB color = ColorToTRGB(whole);
    const auto fillConverted = [&](auto pixel) {
        RowFromRGB(&color, 1, FPixelFormat, &pixel);
        FillWith(*this, area, pixel);
    };
    switch (FPixelFormat) {
    case ienull:
        return;
    case ie1g:
        for (int y = y1; y <= y2; ++y)
            FillBits(ScanLine(y), x1, x2 + 1, whole != 0);
        return;
    case ie8p:
    case ie8g:
        return FillWith(*this, area, uint8_t(whole));
    case ie16g:
        return FillWith(*this, area, uint16_t(whole));
    case ie32f:
        return FillWith(*this, area, float(value));
    case ie24RGB:
        return FillWith(*this, area, color);
    case ieCMYK:
        return fillConverted(TCMYK{});
    case ie48RGB:
        return fillConverted(TRGB48{});
    case ieCIELab:
        return fillConverted(TCIELab{});
    case ie32RGB:
        return FillKeepingFourthByte(*this, area, color);
    }
}

bool TIEBitmap::HasOnlyByte(uint8_t value) const {
    const int64_t bits = int64_t(FWidth) * BitCount();
    const std::vector<uint8_t> expected(size_t(bits / 8 + 1), value);
    const auto lastBits = uint8_t(0xFF00 >> bits % 8);
    for (int y = 0; y < FHeight; ++y) {
        const uint8_t* row = ScanLine(y);
        if (std::memcmp(row, expected.data(), size_t(bits / 8)) != 0 ||
            (lastBits && (row[bits / 8] ^ value) & lastBits))
            return false;
    }
    return true;
}

bool TIEBitmap::Full() const {
    return HasOnlyByte(0xFF);
}

bool TIEBitmap::IsAllBlack() const {
    return HasOnlyByte(0);
}

bool TIEBitmap::IsGrayScale() const {
    if (FPixelFormat == ie8p)
        return AllGray(Palette.data(), PaletteSize);
    if (ChannelCount() <= 1)
        return true;
    TRgbRows rows(*this);
    for (int y = 0; y < FHeight; ++y)
        if (FPixelFormat == ie48RGB ? !AllGray(ScanLine<TRGB48>(y), FWidth) : !AllGray(rows[y], FWidth))
            return false;
    return true;
}

TIEBitmap TIEBitmap::Converted(TIEPixelFormat format) const {
    if (IsEmpty() || format == FPixelFormat)
        return *this;
    TIEBitmap converted = ConvertPixels(*this, format);
    if (FAlphaChannel)
        converted.SetAlphaChannel(*FAlphaChannel);
    return converted;
}

void TIEBitmap::SetPixelFormat(TIEPixelFormat format) {
    if (IsEmpty() || format == FPixelFormat)
        return;
    TIEBitmap converted = ConvertPixels(*this, format);
    converted.FAlphaChannel = std::move(FAlphaChannel);
    Swap(converted);
}

bool TIEBitmap::CheckFormat(TIEPixelFormatSet allowed, bool autoConvert) {
    const TIEPixelFormat nearest = NearestPixelFormat(FPixelFormat, allowed);
    if (nearest != FPixelFormat && !autoConvert)
        return false;
    SetPixelFormat(nearest);
    return true;
}
