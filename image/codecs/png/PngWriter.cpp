#include "base/Rounding.h"
#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/codecs/png/Png.h"
#include "platform/png/PngLibrary.h"

#include <unordered_map>

namespace {

TPngColor PngColor(TRGB color) {
    return {color.r, color.g, color.b};
}

/// The image as indices into a palette that goes into `header`; empty when it has too many colours and alphas.
TIEBitmap ExactlyPaletted(const TIEBitmap& bitmap, TPngHeader& header) {
    TIEBitmap indexed(bitmap.Width(), bitmap.Height(), ie8p);
    std::unordered_map<uint32_t, uint8_t> indices;
    std::vector<TPngColor> palette;
    std::vector<uint8_t> alphas;
    TRgbRows rows(bitmap);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const TRGB* row = rows[y];
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint8_t alpha = bitmap.GetAlpha(x, y);
            const auto [entry, isNew] = indices.try_emplace(TRGBToColor(row[x]) << 8 | alpha, uint8_t(palette.size()));
            if (isNew && palette.size() == PaletteSize)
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

/// Sets the colour type and depth, and returns the pixels where they are not the bitmap's own.
TIEBitmap ChoosePixels(const TIEBitmap& bitmap, const TIOParamsVals& params, TPngHeader& header) {
    const TIEPixelFormat own = bitmap.PixelFormat();
    const bool hasAlpha = VisibleAlpha(bitmap);
    const bool wantsSingle = params.SamplesPerPixel == 1;
    const auto use = [&](TIEPixelFormat format, TPngColorType type) {
        header.ColorType = hasAlpha ? TPngColorType(int(type) | int(TPngColorType::GrayAlpha)) : type;
        header.Depth = BitsPerPixelOf(format) / ChannelCountOf(format);
        return format == own ? TIEBitmap() : ConvertPixels(bitmap, format);
    };
    if (own == ie16g || own == ie32f)
        return use(ie16g, TPngColorType::Gray);
    if (own == ie48RGB)
        return use(ie48RGB, TPngColorType::RGB);
    if (own == ie1g && !hasAlpha)
        return use(ie1g, TPngColorType::Gray);
    if (own == ie1g || own == ie8g || (wantsSingle && bitmap.IsGrayScale()))
        return use(ie8g, TPngColorType::Gray);
    if (own == ie8p || wantsSingle) {
        header.ColorType = TPngColorType::Palette;
        if (TIEBitmap indexed = ExactlyPaletted(bitmap, header); !indexed.IsEmpty())
            return indexed;
    }
    return use(ie24RGB, TPngColorType::RGB);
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

void Describe(const TIOParamsVals& params, TPngHeader& header) {
    header.Interlaced = params.PNG_Interlaced;
    header.PixelsPerMeterX = Round(ResolutionOf(params).width() / MetersPerInch);
    header.PixelsPerMeterY = Round(ResolutionOf(params).height() / MetersPerInch);
    header.Background = PngColor(params.PNG_Background);
    for (qsizetype i = 0; i < std::min(params.PNG_TextKeys.size(), params.PNG_TextValues.size()); ++i)
        header.Texts.emplace_back(params.PNG_TextKeys[i], params.PNG_TextValues[i]);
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
            encoder.WriteRow(isMixed ? mixedBytes : pixels.ScanLine(y));
            progress.Advance();
        }
    }
    out.Bytes(encoder.Finish());
}
