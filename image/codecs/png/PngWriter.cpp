#include "base/Rounding.h"
#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/codecs/png/Png.h"
#include "image/codecs/tiff/ExifBlock.h"
#include "platform/png/PngLibrary.h"

#include <bit>
#include <unordered_map>

namespace {

TPngColor PngColor(TRGB color) {
    return {color.r, color.g, color.b};
}

/// The image as indices into a palette that goes into `header`; empty when it has more than `maxCount` colours and
/// alphas.
TIEBitmap ExactlyPaletted(const TIEBitmap& bitmap, TPngHeader& header, size_t maxCount = PaletteSize) {
    TIEBitmap indexed(bitmap.Width(), bitmap.Height(), ie8p);
    std::unordered_map<uint32_t, uint8_t> indices;
    std::vector<TPngColor> palette;
    std::vector<uint8_t> alphas;
    TRgbRows rows(bitmap);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const TRGB* row = rows[y];
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint8_t alpha = bitmap.GetAlpha(x, y);
            // Under full transparency one colour is as good as another.
            const uint32_t key = alpha == 0 ? 0 : TRGBToColor(row[x]) << 8 | alpha;
            const auto [entry, isNew] = indices.try_emplace(key, uint8_t(palette.size()));
            if (isNew && palette.size() == maxCount)
                return {};
            if (isNew) {
                palette.push_back(PngColor(row[x]));
                alphas.push_back(alpha);
            }
            indexed.ScanLine(y)[x] = entry->second;
        }
    }
    header.Palette = palette;
    if (VisibleAlpha(bitmap))
        header.PaletteAlpha = alphas;
    return indexed;
}

/// Levels of grey in `bits` bits, one a byte.
TIEBitmap ReducedGreys(const TIEBitmap& bitmap, int bits) {
    TIEBitmap levels = bitmap.PixelFormat() == ie8g ? bitmap : ConvertPixels(bitmap, ie8g);
    const int top = (1 << bits) - 1;
    for (int y = 0; bits < 8 && y < levels.Height(); ++y)
        for (uint8_t& level : std::span(levels.ScanLine(y), size_t(levels.Width())))
            level = uint8_t(Round(level * top / 255.0));
    return levels;
}

/// A palette of at most 2 to the `bits` colours, or grey of that depth. Empty when the picture cannot be written so
/// without losing its transparency.
TIEBitmap FewerBitsPixels(const TIEBitmap& bitmap, int bits, bool hasAlpha, TPngHeader& header) {
    const size_t colorCount = size_t(1) << bits;
    header.Depth = bits;
    if (!hasAlpha && ((bitmap.ChannelCount() == 1 && bitmap.PixelFormat() != ie8p) || bitmap.IsGrayScale())) {
        header.ColorType = TPngColorType::Gray;
        return bits == 1 ? ReducedToBilevel(bitmap) : ReducedGreys(bitmap, bits);
    }
    header.ColorType = TPngColorType::Palette;
    if (TIEBitmap indexed = ExactlyPaletted(bitmap, header, colorCount); !indexed.IsEmpty())
        return indexed;
    if (hasAlpha)
        return {};
    TIEBitmap indexed = ReducedToPalette(bitmap, int(colorCount));
    header.Palette.clear();
    for (int i = 0; i < indexed.PaletteUsed; ++i)
        header.Palette.push_back(PngColor(indexed.Palette[size_t(i)]));
    return indexed;
}

/// Sets the colour type and depth, and returns the pixels where they are not the bitmap's own. One sample of 1, 2, 4
/// or 8 bits asks for a palette of that many bits, or grey.
TIEBitmap ChoosePixels(const TIEBitmap& bitmap, const TIOParamsVals& params, TPngHeader& header) {
    const TIEPixelFormat own = bitmap.PixelFormat();
    const bool hasAlpha = VisibleAlpha(bitmap);
    const bool wantsSingle = params.SamplesPerPixel == 1;
    const bool wantsFewerBits = wantsSingle && std::has_single_bit(unsigned(params.BitsPerSample)) &&
                                params.BitsPerSample <= 8 && !(own == ie1g && params.BitsPerSample == 8);
    const auto use = [&](TIEPixelFormat format, TPngColorType type) {
        header.ColorType = hasAlpha ? TPngColorType(int(type) | int(TPngColorType::GrayAlpha)) : type;
        header.Depth = BitsPerPixelOf(format) / ChannelCountOf(format);
        return format == own ? TIEBitmap() : ConvertPixels(bitmap, format);
    };
    if (own == ie1g && !hasAlpha && (!wantsFewerBits || params.BitsPerSample == 1))
        return use(ie1g, TPngColorType::Gray);
    if (wantsFewerBits && (params.BitsPerSample < 8 || own != ie8g || hasAlpha)) {
        const TPngHeader before = header;
        if (TIEBitmap pixels = FewerBitsPixels(bitmap, params.BitsPerSample, hasAlpha, header); !pixels.IsEmpty())
            return pixels;
        header = before;
    }
    if (own == ie16g || own == ie32f)
        return use(ie16g, TPngColorType::Gray);
    if (own == ie48RGB)
        return use(ie48RGB, TPngColorType::RGB);
    if (own == ie1g || own == ie8g || (wantsSingle && bitmap.IsGrayScale()))
        return use(ie8g, TPngColorType::Gray);
    if (own == ie8p || wantsSingle) {
        header.ColorType = TPngColorType::Palette;
        if (TIEBitmap indexed = ExactlyPaletted(bitmap, header); !indexed.IsEmpty())
            return indexed;
    }
    return use(ie24RGB, TPngColorType::RGB);
}

/// Puts samples of fewer than 8 bits, one a byte, together, the first in the highest bits.
void PackRow(const uint8_t* samples, int width, int bits, uint8_t* out) {
    std::fill_n(out, (width * bits + 7) / 8, 0);
    for (int x = 0; x < width; ++x)
        out[x * bits / 8] |= uint8_t(samples[x] << (8 - bits - x * bits % 8));
}

/// A row with its colours blue first, and the alpha after each pixel if there is one.
template <class TSample> void MixRow(const TIEBitmap& pixels, const TIEBitmap* alpha, int y, TSample* out) {
    const int channels = pixels.ChannelCount();
    const bool isRedFirst = pixels.PixelFormat() == ie48RGB;
    const TSample* in = pixels.ScanLine<TSample>(y);
    for (int x = 0; x < pixels.Width(); ++x, in += channels) {
        out = isRedFirst ? std::reverse_copy(in, in + channels, out) : std::copy_n(in, channels, out);
        if (alpha)
            *out++ = TSample(alpha->ScanLine(y)[x] * 0x101);
    }
}

QByteArray RawProfileText(const char* name, const QByteArray& data) {
    constexpr qsizetype BytesPerLine = 36;
    QByteArray text = '\n' + QByteArray(name) + '\n' + QByteArray::number(data.size()).rightJustified(8) + '\n';
    for (qsizetype at = 0; at < data.size(); at += BytesPerLine)
        text += data.mid(at, BytesPerLine).toHex() + '\n';
    return text;
}

void Describe(const TIOParamsVals& params, TPngHeader& header) {
    header.Interlaced = params.PNG_Interlaced;
    header.PixelsPerMeterX = Round(ResolutionOf(params).width() / MetersPerInch);
    header.PixelsPerMeterY = Round(ResolutionOf(params).height() / MetersPerInch);
    header.Background = PngColor(params.PNG_Background);
    for (qsizetype i = 0; i < std::min(params.PNG_TextKeys.size(), params.PNG_TextValues.size()); ++i) {
        const bool isOldXmp = params.PNG_TextKeys[i] == QLatin1String(PngXmpKey) && !params.XMP_Info.isEmpty();
        if (!isOldXmp && params.PNG_TextKeys[i] != QLatin1String(PngIptcKey))
            header.Texts.emplace_back(params.PNG_TextKeys[i], params.PNG_TextValues[i]);
    }
    if (!params.XMP_Info.isEmpty())
        header.Texts.emplace_back(QLatin1String(PngXmpKey), QString::fromUtf8(params.XMP_Info));
    if (params.EXIF_HasEXIFData)
        header.Exif = BuildEXIFBlock(params, false);
    if (const QByteArray iptc = params.IPTC_Info.SaveToStandardBuffer(false); !iptc.isEmpty())
        header.CompressedTexts.emplace_back(QLatin1String(PngIptcKey), RawProfileText("iptc", iptc));
}

} // namespace

void PNGSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    using enum TPngFilters;
    constexpr TPngFilters Filters[] = {None, Sub, Paeth, Up, Average, All};
    TPngHeader header{bitmap.Width(), bitmap.Height()};
    Describe(params, header);
    const TIEBitmap converted = ChoosePixels(bitmap, params, header);
    const TIEBitmap& pixels = converted.IsEmpty() ? bitmap : converted;
    const TIEBitmap* alpha = header.ColorType == TPngColorType::Palette ? nullptr : VisibleAlpha(bitmap);
    const bool isMixed = alpha || pixels.PixelFormat() == ie48RGB;
    const bool isPacked = header.Depth < 8 && pixels.PixelFormat() != ie1g;

    TPngEncoder encoder(header, Filters[int(params.PNG_Filter)], params.PNG_Compression);
    std::vector<uint16_t> mixed(size_t(header.Width) * 4);
    const auto mixedBytes = reinterpret_cast<uint8_t*>(mixed.data());
    progress.Start(int64_t(header.Height) * encoder.Passes());
    for (int pass = 0; pass < encoder.Passes(); ++pass) {
        for (int y = 0; y < header.Height; ++y) {
            if (isMixed && header.Depth == 16)
                MixRow(pixels, alpha, y, mixed.data());
            else if (isMixed)
                MixRow(pixels, alpha, y, mixedBytes);
            else if (isPacked)
                PackRow(pixels.ScanLine(y), header.Width, header.Depth, mixedBytes);
            encoder.WriteRow(isMixed || isPacked ? mixedBytes : pixels.ScanLine(y));
            progress.Advance();
        }
    }
    out.Bytes(encoder.Finish());
}
