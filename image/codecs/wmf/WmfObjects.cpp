#include "image/codecs/wmf/WmfObjects.h"

#include "base/ByteReader.h"
#include "base/CodePages.h"
#include "base/SymbolFonts.h"
#include "image/codecs/bmp/Bmp.h"
#include "image/core/bitmap/Resample.h"

namespace {

double ShareOfSetBits(const TIEBitmap& bilevel) {
    int64_t set = 0;
    for (int y = 0; y < bilevel.Height(); ++y) {
        for (int x = 0; x < bilevel.Width(); ++x)
            set += GetBit(bilevel.ScanLine(y), x);
    }
    return double(set) / std::max<int64_t>(int64_t(bilevel.Width()) * bilevel.Height(), 1);
}

} // namespace

TWmfBrush TWmfBrush::OfPattern(const TIEBitmap& pattern, bool takesContextColors) {
    if (takesContextColors && pattern.PixelFormat() == ie1g)
        return {MonochromePattern, {}, ShareOfSetBits(pattern)};
    return {0, Resampled(pattern, 1, 1, rfTriangle).GetPixels(0, 0)};
}

std::optional<TWmfBrush> TWmfBrush::OfMonochromeBits(TBytes header, TBytes bits) {
    constexpr uint32_t CoreHeaderSize = 12, InfoHeaderSize = 40;
    TByteReader in(header);
    if (in.Remaining() < CoreHeaderSize)
        return std::nullopt;
    const uint32_t size = in.U32();
    int64_t width = 0, height = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    if (size == CoreHeaderSize) {
        width = in.U16();
        height = in.U16();
        in.Skip(2);
        bitCount = in.U16();
    } else if (size >= InfoHeaderSize && in.Remaining() >= InfoHeaderSize - 4) {
        width = in.I32();
        height = std::abs(int64_t(in.I32()));
        in.Skip(2);
        bitCount = in.U16();
        compression = in.U32();
    }
    const int64_t stride = (width + 31) / 32 * 4;
    if (bitCount != 1 || compression != 0 || width <= 0 || height <= 0 || stride * height > int64_t(bits.size()))
        return std::nullopt;
    int64_t set = 0;
    for (int64_t y = 0; y < height; ++y) {
        for (int64_t x = 0; x < width; ++x)
            set += (bits[size_t(y * stride + x / 8)] >> (7 - x % 8)) & 1;
    }
    return TWmfBrush{MonochromePattern, {}, double(set) / double(width * height)};
}

uint64_t DibColorTableSize(TBytes dib, bool hasColors) {
    constexpr uint32_t CoreHeaderSize = 12, InfoHeaderSize = 40;
    TByteReader in(dib);
    if (in.Remaining() < CoreHeaderSize)
        return 0;
    const uint32_t size = in.U32();
    const bool isCore = size == CoreHeaderSize;
    if (!isCore && (size < InfoHeaderSize || in.Remaining() < InfoHeaderSize - 4))
        return 0;
    in.Skip(isCore ? 6 : 10);
    const uint16_t bitCount = in.U16();
    uint64_t entries = bitCount <= 8 ? uint64_t(1) << bitCount : 0;
    if (!isCore) {
        in.Skip(16);
        if (const uint32_t used = in.U32(); used != 0)
            entries = used;
    }
    return entries * (!hasColors ? 2 : isCore ? 3 : 4);
}

void TWmfFont::SetCharset(uint8_t charset) {
    constexpr uint8_t SymbolCharset = 2;
    CodePage = CodePageOfFontCharset(charset);
    IsSymbolCharset = charset == SymbolCharset;
}

QString TWmfFont::Decode(TBytes bytes) const {
    if (IsSymbolFont(Face))
        return SymbolsToUnicode(QString::fromLatin1(AsText(bytes)), Face);
    return IsSymbolCharset ? QString::fromLatin1(AsText(bytes)) : DecodeText(bytes, CodePage);
}

TIEBitmap ReadDib(TBytes dib, int64_t& pixels) {
    TIEBitmap image;
    TIOParamsVals params;
    TProgressRec silent;
    BMPLoadStream(dib, image, params, silent, false);
    pixels += int64_t(image.Width()) * image.Height();
    return image;
}

TRGB Unpremultiplied(TRGB color, uint8_t alpha) {
    const auto undo = [&](uint8_t v) { return uint8_t(std::min(255, v * 255 / alpha)); };
    return {undo(color.b), undo(color.g), undo(color.r)};
}
