#include "image/codecs/Writing.h"

#include "image/core/Settings.h"
#include "image/core/color/Quantizer.h"

#include <optional>

namespace {

using TColorPair = std::array<TRGB, 2>;

/// The darker first; nothing when there are more than two. An image of one colour keeps it in both entries.
std::optional<TColorPair> FindTwoColors(const TIEBitmap& bitmap) {
    TRgbRows rows(bitmap);
    TColorPair colors = {rows[0][0], rows[0][0]};
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (const TRGB color : std::span(rows[y], bitmap.Width())) {
            if (color == colors[0] || color == colors[1])
                continue;
            if (colors[0] != colors[1])
                return {};
            colors[1] = color;
        }
    }
    std::ranges::sort(colors, {}, TGrayWeights());
    return colors;
}

TIEBitmap IndexedByPair(const TIEBitmap& bitmap, TColorPair colors) {
    TIEBitmap indexed(bitmap.Width(), bitmap.Height(), ie8p);
    std::ranges::copy(colors, indexed.Palette.begin());
    indexed.PaletteUsed = 2;
    TRgbRows rows(bitmap);
    for (int y = 0; y < bitmap.Height(); ++y)
        std::ranges::transform(std::span(rows[y], bitmap.Width()), indexed.ScanLine(y),
                               [&](TRGB color) { return color == colors[1]; });
    return indexed;
}

TIEBitmap ReducedToTwoColors(const TIEBitmap& bitmap) {
    if (const auto colors = FindTwoColors(bitmap))
        return IndexedByPair(bitmap, *colors);
    return IndexedByPair(bitmap.Converted(ie1g), {BlackRGB, WhiteRGB});
}

} // namespace

const TIEBitmap* VisibleAlpha(const TIEBitmap& bitmap) {
    const TIEBitmap* alpha = bitmap.AlphaChannelOpt();
    return alpha && !alpha->Full() ? alpha : nullptr;
}

TIEBitmap ReducedToPalette(const TIEBitmap& bitmap, int colorCount) {
    if (colorCount == 2)
        return ReducedToTwoColors(bitmap);
    TIEBitmap indexed(bitmap.Width(), bitmap.Height(), ie8p);
    const TIEQuantizer quantizer(bitmap, indexed.Palette, colorCount);
    indexed.PaletteUsed = quantizer.ColorCount();
    TRgbRows rows(bitmap);
    for (int y = 0; y < bitmap.Height(); ++y)
        quantizer.MapRow(rows[y], bitmap.Width(), indexed.ScanLine(y));
    return indexed;
}

TIEBitmap ReducedToBilevel(const TIEBitmap& bitmap) {
    if (bitmap.PixelFormat() == ie1g)
        return bitmap;
    TIEBitmap indexed = ReducedToTwoColors(bitmap);
    indexed.Palette = {BlackRGB, WhiteRGB};
    return indexed.Converted(ie1g);
}

void MarkTransparentPixels(TIEBitmap& indexed, const TIEBitmap& alpha, uint8_t index) {
    for (int y = 0; y < indexed.Height(); ++y) {
        for (int x = 0; x < indexed.Width(); ++x) {
            if (alpha.ScanLine(y)[x] != 255)
                indexed.ScanLine(y)[x] = index;
        }
    }
}

QByteArray PackedRows(const TIEBitmap& bitmap) {
    QByteArray rows(bitmap.PackedRowLen() * bitmap.Height(), Qt::Uninitialized);
    for (int y = 0; y < bitmap.Height(); ++y) {
        char* row = rows.data() + y * bitmap.PackedRowLen();
        if (bitmap.PixelFormat() == ie24RGB)
            DefaultConvertColor(bitmap.ScanLine(y), iecmsBGR, row, iecmsRGB, bitmap.Width());
        else
            std::ranges::copy(RowBytes(bitmap, y), row);
    }
    return rows;
}

std::vector<uint8_t> BytePlane(const TIEBitmap& bitmap, int y, int byteInPixel) {
    const size_t pixelSize = bitmap.BitCount() / 8;
    const uint8_t* row = bitmap.ScanLine(y) + byteInPixel;
    std::vector<uint8_t> plane(bitmap.Width());
    for (size_t x = 0; x < plane.size(); ++x)
        plane[x] = row[x * pixelSize];
    return plane;
}

QByteArray ProfileToEmbed(const TIOParamsVals& params, const char* colorSpace) {
    const TIEICC& profile = params.InputICCProfile;
    const bool fits = profile.IsValid() && !profile.IsApplied() && profile.InputColorSpace() == colorSpace;
    return fits ? profile.Raw() : QByteArray();
}

QSize ResolutionOf(const TIOParamsVals& params) {
    constexpr int MaxDpi = 32767;
    const auto& settings = GetGlobalImageSettings();
    return {params.DpiX > 0 ? std::min(params.DpiX, MaxDpi) : settings.DefaultDPIX,
            params.DpiY > 0 ? std::min(params.DpiY, MaxDpi) : settings.DefaultDPIY};
}

void RequireSides(const TIEBitmap& bitmap, int maxSide, const char* format) {
    if (std::max(bitmap.Width(), bitmap.Height()) > maxSide)
        throw EError(QStringLiteral("The image is too large for the %1 format.").arg(QLatin1String(format)));
}
