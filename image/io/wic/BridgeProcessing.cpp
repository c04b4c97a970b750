#include "image/io/wic/BridgeProcessing.h"

#include "image/core/bitmap/PixelConversion.h"
#include "image/core/bitmap/Resample.h"
#include "image/core/color/MedianCut.h"
#include "image/io/wic/ImagingBridge.h"

namespace {

constexpr int RowsPerBand = 256;

/// In the order of TIEWICInterpolation.
constexpr TResampleFilter Filters[] = {rfWICNearestNeighbor, rfWICLinear, rfWICCubic, rfWICFant};

/// How many levels each channel has. Without green and blue, the palette is grey.
struct TLevelCounts {
    int Red, Green, Blue;
};

/// In the order of TIEWICPaletteType, from FixedBW on.
constexpr TLevelCounts FixedPalettes[] = {{2},       {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6},
                                          {6, 7, 6}, {8, 8, 4}, {4},       {16},      {256}};

/// A palette of evenly spaced levels.
class TFixedColors : public TColorMapper {
public:
    TFixedColors(TLevelCounts counts, std::vector<TRGB>& palette) : FCounts(counts) {
        const auto level = [](int step, int count) { return uint8_t(step * 255 / (count - 1)); };
        for (int r = 0; r < counts.Red; ++r) {
            if (counts.Green == 0)
                palette.push_back(GrayRGB(level(r, counts.Red)));
            for (int g = 0; g < counts.Green; ++g)
                for (int b = 0; b < counts.Blue; ++b)
                    palette.push_back(PackRGB(level(r, counts.Red), level(g, counts.Green), level(b, counts.Blue)));
        }
    }

    uint8_t IndexOf(TRGB color) const override {
        const auto step = [](int level, int count) { return (level * (count - 1) + 127) / 255; };
        const auto [reds, greens, blues] = FCounts;
        if (greens == 0)
            return uint8_t(step(FGray(color), reds));
        return uint8_t((step(color.r, reds) * greens + step(color.g, greens)) * blues + step(color.b, blues));
    }

private:
    TLevelCounts FCounts;
    TGrayWeights FGray;
};

std::unique_ptr<TColorMapper> MakePalette(const TIEBitmap& source, TIEWICPaletteType type, std::vector<TRGB>& palette) {
    if (type < TIEWICPaletteType::FixedBW)
        return MedianCutQuantizer(source, PaletteSize, palette);
    return std::make_unique<TFixedColors>(FixedPalettes[int(type) - int(TIEWICPaletteType::FixedBW)], palette);
}

TIEBitmap Indexed(const TIEBitmap& source, TIEWICPaletteType type, TProgressRec& progress) {
    std::vector<TRGB> palette;
    const std::unique_ptr<TColorMapper> mapper = MakePalette(source, type, palette);
    TIEBitmap indexed(source.Width(), source.Height(), ie8p);
    std::ranges::copy(palette, indexed.Palette.begin());
    indexed.PaletteUsed = int(palette.size());
    TRgbRows rows(source);
    progress.Start(source.Height());
    for (int y = 0; y < source.Height(); ++y) {
        std::ranges::transform(std::span(rows[y], source.Width()), indexed.ScanLine(y),
                               [&](TRGB color) { return mapper->IndexOf(color); });
        progress.Advance();
    }
    if (source.HasAlphaChannel())
        indexed.SetAlphaChannel(*source.AlphaChannelOpt());
    return indexed;
}

TIEBitmap ScaledInBands(const TIEBitmap& source, QSize size, TResampleFilter filter, TProgressRec& progress) {
    TIEBitmap scaled;
    for (int top = 0; top < size.height(); top += RowsPerBand) {
        const TIERectangle window{0, top, size.width(), std::min(RowsPerBand, size.height() - top)};
        const TIEBitmap band = ResamplePixels(source, {{0, 0, source.Width(), source.Height()}, size, window}, filter);
        if (top == 0) {
            scaled.Allocate(size.width(), size.height(), band.PixelFormat());
            static_cast<TBitmapAttributes&>(scaled) = band;
        }
        band.CopyRectTo(scaled, 0, 0, 0, top, window.width, window.height);
        progress.Advance(window.height);
    }
    return scaled;
}

} // namespace

bool TIEWICFormatConverter::Convert(const TIEBitmap& source, TIEBitmap& dest, TIEPixelFormat format,
                                    bool checkParametersOnly) const {
    if (!IsWICPixelFormat(format))
        throw EError("Unsupported pixel format");
    if (!IsWICPixelFormat(source.PixelFormat()) || checkParametersOnly)
        return IsWICPixelFormat(source.PixelFormat());
    TProgressRec progress(OnProgress);
    if (format == ie8p && source.PixelFormat() != ie8p) {
        dest = Indexed(source, PaletteType, progress);
        return true;
    }
    dest = source;
    dest.DefaultDitherMethod = DitherType == 0 ? ieThreshold : ieDithering;
    dest.SetPixelFormat(format);
    progress.Advance();
    return true;
}

bool TIEWICBitmapScaler::Resample(const TIEBitmap& source, TIEWICInterpolation mode, int width, int height,
                                  TIEBitmap& dest) const {
    if (!IsWICPixelFormat(source.PixelFormat()) || width <= 0 || height <= 0)
        return false;
    TProgressRec progress(OnProgress);
    progress.Start(int64_t(height) * (source.HasAlphaChannel() ? 2 : 1));
    TIEBitmap scaled = ScaledInBands(source, {width, height}, Filters[size_t(mode)], progress);
    if (const TIEBitmap* alpha = source.AlphaChannelOpt())
        scaled.SetAlphaChannel(ScaledInBands(*alpha, {width, height}, Filters[size_t(mode)], progress));
    dest = std::move(scaled);
    return true;
}

void WICResample(const TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter, const TIEProgressEvent& onProgress) {
    const auto* found = std::ranges::find(Filters, filter);
    const auto mode = TIEWICInterpolation(found != std::end(Filters) ? found - Filters : 0);
    if (TIEWICBitmapScaler{onProgress}.Resample(source, mode, dest.Width(), dest.Height(), dest))
        dest.RemoveAlphaChannel();
}
