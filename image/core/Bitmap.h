#pragma once

#include "image/core/PixelFormats.h"
#include "image/core/bitmap/PixelStore.h"
#include "image/core/color/IccProfile.h"

#include <memory>

class TIEMask;

enum class TIEDitherMethod { ieOrdered, ieThreshold, ieDithering };
using enum TIEDitherMethod;

enum class TIEHAlign { iehLeft, iehCenter, iehRight };
using enum TIEHAlign;

enum class TIEVAlign { ievTop, ievCenter, ievBottom };
using enum TIEVAlign;

/// What a bitmap knows about its samples beside their values.
struct TBitmapAttributes {
    /// Meaningful for ie8p. It always has 256 entries, so no index can leave it.
    TIERGBPalette Palette{};
    int PaletteUsed = PaletteSize;

    /// How SetPixelFormat reduces to ie1g.
    TIEDitherMethod DefaultDitherMethod = ieThreshold;

    /// The samples that show as black and as white; equal values mean the format's whole range.
    double BlackValue = 0;
    double WhiteValue = 0;

    /// Shown by rendering, and made permanent by FixContrast and FixChannelOffset.
    int Contrast = 0;
    std::array<int, 4> ChannelOffset{};

    /// When there is one, the black and white values, the contrast and the offsets count only inside it.
    std::shared_ptr<const TIEMask> AdjustmentsMask;

    TIEICC ColorProfile;
};

/// A raster image with an optional alpha channel. Copying copies the pixels; moving leaves an empty bitmap.
///
/// Rows lie top-down in one block, each padded to four bytes, and different rows may be written from different
/// threads. Coordinates of single pixels and rows are not checked. The folders bitmap, mask and render
/// hold the larger operations.
class TIEBitmap : public TBitmapAttributes {
public:
    TIEBitmap() = default;
    TIEBitmap(int64_t width, int64_t height, TIEPixelFormat format);

    /// A copy of a part of `image`, with its alpha.
    TIEBitmap(const TIEBitmap& image, const TIERectangle& part);

    TIEBitmap(const TIEBitmap& other);
    TIEBitmap(TIEBitmap&& other) noexcept;
    TIEBitmap& operator=(TIEBitmap other) noexcept;

    /// Replaces the image by one whose bytes are all zero, without an alpha channel or a colour profile.
    /// Throws EFormatError for a size that is empty or over the limit, so readers may pass what a file claims.
    void Allocate(int64_t width, int64_t height, TIEPixelFormat format);

    void FreeImage();

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TIEPixelFormat PixelFormat() const { return FPixelFormat; }
    int BitCount() const { return BitsPerPixelOf(FPixelFormat); }
    int ChannelCount() const { return ChannelCountOf(FPixelFormat); }
    bool IsEmpty() const { return FWidth == 0; }
    TIELocation Location() const { return FStore.Location(); }

    /// The distance between rows in bytes.
    int64_t RowLen() const { return FRowLen; }

    /// The bytes of a row that hold pixels.
    int64_t PackedRowLen() const { return RowSizeAligned(FWidth, BitCount(), 8); }

    template <class TPixel = uint8_t> TPixel* ScanLine(int row) {
        return reinterpret_cast<TPixel*>(FStore.Data() + row * FRowLen);
    }

    template <class TPixel = uint8_t> const TPixel* ScanLine(int row) const {
        return reinterpret_cast<const TPixel*>(FStore.Data() + row * FRowLen);
    }

    /// One pixel of any format. Loops over many go by ScanLine or TRgbRows.
    TRGB GetPixels(int x, int y) const;

    /// Leaves an ie8p image as it is.
    void SetPixels(int x, int y, TRGB color);

    /// `value` is the sample for the formats of one channel, and a TColor for the others.
    void Fill(double value);

    /// The value with which Fill comes closest to a colour.
    double FillValueOf(TRGB color) const;

    /// The corners are included, and clipped to the image.
    void FillRect(int x1, int y1, int x2, int y2, double value);

    bool HasAlphaChannel() const { return FAlphaChannel != nullptr; }

    /// An ie8g image of the same size, where 0 is transparent. The first call creates it opaque.
    TIEBitmap& AlphaChannel();

    /// Null when there is none.
    TIEBitmap* AlphaChannelOpt() { return FAlphaChannel.get(); }
    const TIEBitmap* AlphaChannelOpt() const { return FAlphaChannel.get(); }

    /// A new, transparent alpha channel. It spares a reader that writes every value the pass that fills it.
    TIEBitmap& AllocateAlphaChannel();

    /// Takes an ie8g image of the same size.
    void SetAlphaChannel(TIEBitmap alpha);

    /// With `merge`, the image first becomes ie24RGB and is blended onto `background`.
    void RemoveAlphaChannel(bool merge = false, TRGB background = WhiteRGB);

    uint8_t GetAlpha(int x, int y) const { return FAlphaChannel ? FAlphaChannel->ScanLine(y)[x] : 255; }
    void SetAlpha(int x, int y, uint8_t value) { AlphaChannel().ScanLine(y)[x] = value; }

    /// Every bit of every pixel is set; for an alpha channel, it is opaque. This looks at the pixels.
    bool Full() const;
    bool IsAllBlack() const;
    bool IsGrayScale() const;

    /// Takes the pixels, palette and profile of `source`. The own alpha channel stays if it still fits.
    void AssignImage(const TIEBitmap& source);

    /// Converts the pixels. Reducing to ie8p makes a palette of PaletteUsed colours.
    void SetPixelFormat(TIEPixelFormat format);

    /// A copy in another format, with the alpha channel.
    TIEBitmap Converted(TIEPixelFormat format) const;

    /// Whether the format is among `allowed`, after converting to the nearest of them if `autoConvert`.
    bool CheckFormat(TIEPixelFormatSet allowed, bool autoConvert);

    /// Copies pixels, not alpha, between images of one format or to ie24RGB. The rectangle is clipped to both.
    void CopyRectTo(TIEBitmap& dest, int srcX, int srcY, int dstX, int dstY, int width, int height) const;

    /// Changes the canvas without scaling. `background` is as for Fill.
    void Resize(int width, int height, double background = 0, uint8_t alpha = 255, TIEHAlign horizontal = iehLeft,
                TIEVAlign vertical = ievTop);

    /// Copies the rectangle with these corners to another place, filling where it was if `fillSource`.
    void MoveRegion(int x1, int y1, int x2, int y2, int dstX, int dstY, double background, bool fillSource);

private:
    void Swap(TIEBitmap& other) noexcept;
    void CopyPixelsFrom(const TIEBitmap& source);
    bool HasOnlyByte(uint8_t value) const;

    TPixelStore FStore;
    int FWidth = 0;
    int FHeight = 0;
    int64_t FRowLen = 0;
    TIEPixelFormat FPixelFormat = ienull;
    std::unique_ptr<TIEBitmap> FAlphaChannel;
};

/// A copy of a rectangle from one image to another.
struct TRectCopy {
    int SrcX, SrcY, DstX, DstY, Width, Height;

    /// Cuts off what lies outside either image. False when nothing is left.
    bool Clip(const TIEBitmap& source, const TIEBitmap& dest);
};
