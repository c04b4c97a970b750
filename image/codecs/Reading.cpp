#include "image/codecs/Reading.h"

#include "base/ByteReader.h"
#include "base/Limits.h"
#include "base/Rounding.h"
#include "image/core/Settings.h"
#include "image/core/bitmap/Orientation.h"

#include <numeric>

namespace {

bool HasBlackAndWhitePalette(const TIEBitmap& bitmap) {
    const auto [first, second] = std::pair(bitmap.Palette[0], bitmap.Palette[1]);
    return bitmap.PixelFormat() == ie8p && bitmap.PaletteUsed == 2 &&
           ((first == BlackRGB && second == WhiteRGB) || (first == WhiteRGB && second == BlackRGB));
}

/// A grey stays grey: its 256 levels are converted once, and the samples looked up. The screen's profile gives each
/// level a neutral colour, whose green is taken. A grey that was decoded as colours, or as a palette, has three equal
/// samples, each of which is looked up alike.
void ApplyGrayProfile(TIEBitmap& bitmap, TIEICC& profile, const TIEICC& destination) {
    std::array<uint8_t, 256> levels;
    std::iota(levels.begin(), levels.end(), 0);
    std::array<TRGB, 256> colors;
    if (!profile.Transform(destination, iecmsGray8, iecmsBGR, levels.data(), colors.data(), int(levels.size())))
        return;
    std::transform(colors.begin(), colors.end(), levels.begin(), [](const TRGB& color) { return color.g; });
    const auto lookUp = [&](uint8_t* samples, size_t count) {
        std::transform(samples, samples + count, samples, [&](uint8_t level) { return levels[level]; });
    };
    if (bitmap.PixelFormat() == ie8p) {
        for (TRGB& color : bitmap.Palette)
            lookUp(&color.b, sizeof(TRGB));
    } else {
        const size_t samplesPerRow = size_t(bitmap.Width()) * (bitmap.PixelFormat() == ie8g ? 1 : sizeof(TRGB));
        for (int y = 0; y < bitmap.Height(); ++y)
            lookUp(bitmap.ScanLine(y), samplesPerRow);
    }
    profile.SetApplied();
}

} // namespace

void DescribeImage(TIOParamsVals& params, int64_t width, int64_t height, int bitsPerSample, int samplesPerPixel) {
    if (width <= 0 || height <= 0)
        throw EFormatError("The image has no pixels.");
    if (width > Limits::MaxPixels / height)
        throw EFormatError("The image is too large.");
    params.Width = params.OriginalWidth = int(width);
    params.Height = params.OriginalHeight = int(height);
    params.BitsPerSample = bitsPerSample;
    params.SamplesPerPixel = samplesPerPixel;
    params.DpiX = GetGlobalImageSettings().DefaultDPIX;
    params.DpiY = GetGlobalImageSettings().DefaultDPIY;
    params.HasOwnResolution = false;
    params.ColorMap.clear();
    params.ImageCount = 1;
}

void DescribeResolution(TIOParamsVals& params, double dpiX, double dpiY) {
    if (Round(dpiX) > 0)
        params.DpiX = Round(dpiX);
    if (Round(dpiY) > 0)
        params.DpiY = Round(dpiY);
    // Some formats state only the shape of a pixel, as a resolution of 1.
    constexpr int LeastDpi = 2;
    if (Round(dpiX) >= LeastDpi || Round(dpiY) >= LeastDpi)
        params.HasOwnResolution = true;
}

void RequireDataFor(const TIOParamsVals& params, uint64_t dataSize) {
    constexpr uint64_t AlwaysAllowed = 1 << 25;
    constexpr uint64_t MaxPixelsPerByte = 4096;
    if (uint64_t(params.Width) * params.Height > AlwaysAllowed + dataSize * MaxPixelsPerByte)
        ThrowCutOff();
}

void RequireShareOfRows(int64_t held, int64_t rows, uint64_t size) {
    constexpr uint64_t AlwaysAllowed = 1 << 25;
    constexpr int64_t LeastShare = 16;
    if (held <= 0 || (held < rows && held * LeastShare < rows && size > AlwaysAllowed))
        ThrowCutOff();
}

int64_t StoredRowsHeld(const TByteReader& in, int64_t rows, uint64_t rowSize, uint64_t rowBytes,
                       uint64_t memoryRowSize) {
    const uint64_t remaining = in.Remaining();
    if (rows <= 0 || remaining < rowBytes)
        ThrowCutOff();
    const int64_t held = int64_t(std::min<uint64_t>((remaining - rowBytes) / std::max<uint64_t>(rowSize, 1) + 1, rows));
    RequireShareOfRows(held, rows, uint64_t(rows) * std::max(rowSize, memoryRowSize));
    return held;
}

std::vector<TRGB> GrayRamp(int count) {
    std::vector<TRGB> ramp;
    for (int i = 0; i < count; ++i)
        ramp.push_back(GrayRGB(uint8_t(i * 255 / (count - 1))));
    return ramp;
}

void AllocatePaletted(TIEBitmap& bitmap, const TIOParamsVals& params) {
    bitmap.Allocate(params.Width, params.Height, ie8p);
    bitmap.PaletteUsed = std::min(int(params.ColorMap.size()), PaletteSize);
    std::copy_n(params.ColorMap.begin(), bitmap.PaletteUsed, bitmap.Palette.begin());
}

void ApplyPaletteAlpha(TIEBitmap& bitmap, TBytes alphas) {
    std::array<uint8_t, PaletteSize> table;
    table.fill(255);
    std::copy_n(alphas.begin(), std::min(alphas.size(), table.size()), table.begin());
    TIEBitmap& alpha = bitmap.AllocateAlphaChannel();
    for (int y = 0; y < bitmap.Height(); ++y)
        std::transform(bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width(), alpha.ScanLine(y),
                       [&](uint8_t index) { return table[index]; });
    if (alpha.Full())
        bitmap.RemoveAlphaChannel();
}

void ApplyTransparentIndex(TIEBitmap& bitmap, uint8_t index) {
    std::vector<uint8_t> alphas(index, 255);
    alphas.push_back(0);
    ApplyPaletteAlpha(bitmap, alphas);
}

void DropUnusedAlpha(TIEBitmap& bitmap) {
    const TIEBitmap* alpha = bitmap.AlphaChannelOpt();
    if (alpha && (alpha->Full() || alpha->IsAllBlack()))
        bitmap.RemoveAlphaChannel();
}

void DeliverBitmap(TIEBitmap& bitmap, TIOParamsVals& params, bool managesAll) {
    if (HasBlackAndWhitePalette(bitmap))
        bitmap.SetPixelFormat(ie1g);
    if (!params.IsNativePixelFormat && bitmap.PixelFormat() != ie1g) {
        // The default profile serves the next image too, so only a copy is marked as applied.
        TIEICC standIn = params.DefaultICCProfile;
        TIEICC& profile = params.InputICCProfile.IsValid() ? params.InputICCProfile : standIn;
        // The engine converts greys of 8 bits, which is all that the screen shows of deeper ones.
        if (GetGlobalImageSettings().EnableCMS && bitmap.PixelFormat() == ie16g && params.InputICCProfile.IsValid() &&
            !profile.IsApplied() && profile.InputColorSpace() == "GRAY")
            bitmap.SetPixelFormat(ie8g);
        if (GetGlobalImageSettings().EnableCMS && (managesAll || bitmap.ChannelCount() > 1) && !profile.IsApplied() &&
            profile.ConvertBitmap(bitmap, ie24RGB, params.OutputICCProfile))
            return;
        const bool isGray =
            bitmap.PixelFormat() == ie8g || bitmap.PixelFormat() == ie24RGB || bitmap.PixelFormat() == ie8p;
        if (GetGlobalImageSettings().EnableCMS && isGray && !profile.IsApplied() && profile.InputColorSpace() == "GRAY")
            ApplyGrayProfile(bitmap, profile, params.OutputICCProfile);
        // A palette is kept, with its colours converted.
        if (GetGlobalImageSettings().EnableCMS && bitmap.PixelFormat() == ie8p && !profile.IsApplied() &&
            profile.Transform(params.OutputICCProfile, iecmsBGR, iecmsBGR, bitmap.Palette.data(), bitmap.Palette.data(),
                              PaletteSize))
            profile.SetApplied();
        const bool isStored =
            bitmap.PixelFormat() == ie8g || bitmap.PixelFormat() == ie16g || bitmap.PixelFormat() == ie8p;
        if (!isStored || bitmap.BlackValue != bitmap.WhiteValue || !GetGlobalImageSettings().KeepStoredPixels)
            bitmap.SetPixelFormat(ie24RGB);
    }
    bitmap.ColorProfile = params.InputICCProfile;
}

void StandUpright(TIEBitmap& bitmap, TIOParamsVals& params, int orientation) {
    if (!params.EnableAdjustOrientation || orientation <= 1)
        return;
    ApplyOrientation(bitmap, orientation);
    params.SetOrientation(1);
    // Stored as the picture was; a readable thumbnail is turned with it, one that is not cannot be.
    params.EXIF_StoredThumbnail.clear();
    params.Width = bitmap.Width();
    params.Height = bitmap.Height();
}

bool KeepDecodedPart(TIEBitmap& bitmap, TIOParamsVals& params, std::span<const QRect> lost) {
    const QRect whole(0, 0, bitmap.Width(), bitmap.Height());
    int64_t lostArea = 0;
    for (const QRect& part : lost)
        lostArea += int64_t(part.intersected(whole).width()) * part.intersected(whole).height();
    if (bitmap.IsEmpty() || lostArea >= int64_t(whole.width()) * whole.height())
        return false;
    params.IsIncomplete = true;
    // A picture that has something to show in every pixel, if only an estimate, needs no alpha for it.
    if (lostArea == 0)
        return true;
    TIEBitmap& alpha = bitmap.AlphaChannel();
    for (const QRect& part : lost)
        alpha.FillRect(part.left(), part.top(), part.right(), part.bottom(), 0);
    return true;
}

bool KeepDecodedRows(TIEBitmap& bitmap, TIOParamsVals& params, int first, int count) {
    const int last = first + std::max(count, 0);
    const QRect lost[] = {{0, 0, bitmap.Width(), first}, {0, last, bitmap.Width(), bitmap.Height() - last}};
    return count > 0 && KeepDecodedPart(bitmap, params, lost);
}

void ThrowCutOff() {
    throw EFormatError("The image data is damaged or cut off.");
}

void ThrowUnsupported(const char* format) {
    throw EFormatError(QStringLiteral("This kind of %1 image is not supported.").arg(QLatin1String(format)));
}

void ThrowNoSuchPage() {
    throw EFormatError("The file has no such page.");
}

void ThrowMissingPage(int index, int pageCount) {
    if (pageCount == 0 || (index >= 0 && index < pageCount))
        ThrowCutOff();
    ThrowNoSuchPage();
}
