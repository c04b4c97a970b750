#include "image/codecs/wmf/WmfObjects.h"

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
