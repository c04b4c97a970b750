#include "image/core/Bitmap.h"

#include "base/Errors.h"
#include "base/Limits.h"
#include "image/core/bitmap/PixelConversion.h"

#include <cstring>

namespace {

constexpr int RowAlignmentBits = 32;

void CopyBits(const uint8_t* source, int srcX, uint8_t* dest, int dstX, int count) {
    const int wholeBytes = (srcX | dstX) % 8 == 0 ? count / 8 : 0;
    std::memmove(dest + dstX / 8, source + srcX / 8, size_t(wholeBytes));
    for (int i = wholeBytes * 8; i < count; ++i)
        SetBit(dest, dstX + i, GetBit(source, srcX + i));
}

bool ClipAxis(int& source, int& dest, int& length, int sourceSize, int destSize) {
    const int64_t skipped = std::max({int64_t(0), -int64_t(source), -int64_t(dest)});
    const int64_t kept = std::min({int64_t(length), int64_t(sourceSize) - source, int64_t(destSize) - dest}) - skipped;
    if (kept <= 0)
        return false;
    source = int(source + skipped);
    dest = int(dest + skipped);
    length = int(kept);
    return true;
}

/// Where the old picture starts on a resized canvas. Both alignments count start, centre, end.
int AlignedOffset(int oldSize, int newSize, int alignment) {
    return int(int64_t(newSize - oldSize) * alignment / 2);
}

} // namespace

bool TRectCopy::Clip(const TIEBitmap& source, const TIEBitmap& dest) {
    return ClipAxis(SrcX, DstX, Width, source.Width(), dest.Width()) &&
           ClipAxis(SrcY, DstY, Height, source.Height(), dest.Height());
}

TIEBitmap::TIEBitmap(int64_t width, int64_t height, TIEPixelFormat format) {
    Allocate(width, height, format);
}

TIEBitmap::TIEBitmap(const TIEBitmap& image, const TIERectangle& part)
    : TIEBitmap(part.width, part.height, image.FPixelFormat) {
    TBitmapAttributes::operator=(image);
    image.CopyRectTo(*this, part.x, part.y, 0, 0, part.width, part.height);
    if (image.FAlphaChannel)
        SetAlphaChannel(TIEBitmap(*image.FAlphaChannel, part));
}

TIEBitmap::TIEBitmap(const TIEBitmap& other) {
    CopyPixelsFrom(other);
    TBitmapAttributes::operator=(other);
    if (other.FAlphaChannel)
        SetAlphaChannel(*other.FAlphaChannel);
}

TIEBitmap::TIEBitmap(TIEBitmap&& other) noexcept {
    Swap(other);
}

TIEBitmap& TIEBitmap::operator=(TIEBitmap other) noexcept {
    Swap(other);
    return *this;
}

void TIEBitmap::Swap(TIEBitmap& other) noexcept {
    std::swap<TBitmapAttributes>(*this, other);
    std::swap(FStore, other.FStore);
    std::swap(FWidth, other.FWidth);
    std::swap(FHeight, other.FHeight);
    std::swap(FRowLen, other.FRowLen);
    std::swap(FPixelFormat, other.FPixelFormat);
    std::swap(FAlphaChannel, other.FAlphaChannel);
}

void TIEBitmap::Allocate(int64_t width, int64_t height, TIEPixelFormat format) {
    FreeImage();
    if (width <= 0 || height <= 0 || format == ienull)
        throw EFormatError("The image has no pixels.");
    if (width > Limits::MaxPixels / height)
        throw EFormatError("The image is too large.");
    const int64_t rowLen = RowSizeAligned(width, BitsPerPixelOf(format), RowAlignmentBits);
    FStore = TPixelStore(uint64_t(rowLen * height));
    FWidth = int(width);
    FHeight = int(height);
    FRowLen = rowLen;
    FPixelFormat = format;
}

void TIEBitmap::FreeImage() {
    FAlphaChannel.reset();
    FStore = {};
    FWidth = FHeight = 0;
    FRowLen = 0;
    FPixelFormat = ienull;
    Palette = {};
    PaletteUsed = PaletteSize;
    BlackValue = WhiteValue = 0;
    ColorProfile.Clear();
}

void TIEBitmap::CopyPixelsFrom(const TIEBitmap& source) {
    if (source.IsEmpty())
        return;
    Allocate(source.FWidth, source.FHeight, source.FPixelFormat);
    std::memcpy(FStore.Data(), source.FStore.Data(), size_t(FRowLen * FHeight));
}

void TIEBitmap::AssignImage(const TIEBitmap& source) {
    if (source.IsEmpty() || &source == this)
        return;
    std::unique_ptr<TIEBitmap> alpha = std::move(FAlphaChannel);
    CopyPixelsFrom(source);
    Palette = source.Palette;
    PaletteUsed = source.PaletteUsed;
    ColorProfile = source.ColorProfile;
    if (alpha && alpha->FWidth == FWidth && alpha->FHeight == FHeight)
        FAlphaChannel = std::move(alpha);
}

TIEBitmap& TIEBitmap::AlphaChannel() {
    if (!FAlphaChannel)
        AllocateAlphaChannel().Fill(255);
    return *FAlphaChannel;
}

TIEBitmap& TIEBitmap::AllocateAlphaChannel() {
    SetAlphaChannel(TIEBitmap(FWidth, FHeight, ie8g));
    return *FAlphaChannel;
}

void TIEBitmap::SetAlphaChannel(TIEBitmap alpha) {
    if (alpha.FPixelFormat != ie8g || alpha.FWidth != FWidth || alpha.FHeight != FHeight)
        throw EFormatError("The transparency does not fit the image.");
    FAlphaChannel = std::make_unique<TIEBitmap>(std::move(alpha));
}

void TIEBitmap::RemoveAlphaChannel(bool merge, TRGB background) {
    if (merge && FAlphaChannel && !FAlphaChannel->Full()) {
        SetPixelFormat(ie24RGB);
        for (int y = 0; y < FHeight; ++y) {
            TRGB* row = ScanLine<TRGB>(y);
            const uint8_t* alpha = FAlphaChannel->ScanLine(y);
            for (int x = 0; x < FWidth; ++x)
                row[x] = BlendRGB(background, row[x], alpha[x]);
        }
    }
    FAlphaChannel.reset();
}

void TIEBitmap::CopyRectTo(TIEBitmap& dest, int srcX, int srcY, int dstX, int dstY, int width, int height) const {
    TRectCopy copy{srcX, srcY, dstX, dstY, width, height};
    const bool sameFormat = dest.FPixelFormat == FPixelFormat;
    if ((!sameFormat && dest.FPixelFormat != ie24RGB) || !copy.Clip(*this, dest))
        return;
    const int64_t pixelSize = BitCount() / 8;
    for (int y = 0; y < copy.Height; ++y) {
        const uint8_t* from = ScanLine(copy.SrcY + y);
        uint8_t* to = dest.ScanLine(copy.DstY + y);
        if (!sameFormat)
            RowToRGB(*this, copy.SrcY + y, copy.SrcX, copy.Width, reinterpret_cast<TRGB*>(to) + copy.DstX);
        else if (FPixelFormat == ie1g)
            CopyBits(from, copy.SrcX, to, copy.DstX, copy.Width);
        else
            std::memmove(to + copy.DstX * pixelSize, from + copy.SrcX * pixelSize, size_t(copy.Width * pixelSize));
    }
}

void TIEBitmap::Resize(int width, int height, double background, uint8_t alpha, TIEHAlign horizontal,
                       TIEVAlign vertical) {
    if (width == FWidth && height == FHeight)
        return;
    TIEBitmap resized(width, height, IsEmpty() ? ie24RGB : FPixelFormat);
    static_cast<TBitmapAttributes&>(resized) = *this;
    if (width > FWidth || height > FHeight)
        resized.Fill(background);
    CopyRectTo(resized, 0, 0, AlignedOffset(FWidth, width, int(horizontal)),
               AlignedOffset(FHeight, height, int(vertical)), FWidth, FHeight);
    if (FAlphaChannel) {
        FAlphaChannel->Resize(width, height, alpha, alpha, horizontal, vertical);
        resized.FAlphaChannel = std::move(FAlphaChannel);
    }
    Swap(resized);
}

void TIEBitmap::MoveRegion(int x1, int y1, int x2, int y2, int dstX, int dstY, double background, bool fillSource) {
    if (IsEmpty() || x2 < x1 || y2 < y1)
        return;
    TIEBitmap region(x2 - x1 + 1, y2 - y1 + 1, FPixelFormat);
    CopyRectTo(region, x1, y1, 0, 0, region.FWidth, region.FHeight);
    if (fillSource)
        FillRect(x1, y1, x2, y2, background);
    region.CopyRectTo(*this, 0, 0, dstX, dstY, region.FWidth, region.FHeight);
}
