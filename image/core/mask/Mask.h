#pragma once

#include "image/core/Bitmap.h"

#include <QPolygon>
#include <QRect>

/// Says for each pixel of an image whether it is selected (1 bit) or how strongly (8 bits, where 255 is fully).
/// Whatever lies outside the mask is ignored or clipped.
class TIEMask {
public:
    /// Ends one polygon in a list of several.
    static constexpr int PolygonSeparatorX = 0xFFFFF;

    TIEMask() = default;
    TIEMask(int width, int height, int bitsPerPixel) { AllocateBits(width, height, bitsPerPixel); }

    /// Takes the pixels of an ie1g image as 1 bit, and the grey levels of any other as 8.
    explicit TIEMask(const TIEBitmap& image);

    /// Nothing is selected afterwards.
    void AllocateBits(int width, int height, int bitsPerPixel);
    void Resize(int width, int height);
    TIEMask CreateResampledMask(int width, int height) const;

    int Width() const { return FBits.Width(); }
    int Height() const { return FBits.Height(); }
    int BitsPerPixel() const { return FBits.BitCount(); }

    /// The mask as an ie1g or ie8g image.
    const TIEBitmap& Bits() const { return FBits; }

    /// Holds every selected pixel. Clearing pixels does not shrink it until SyncRect.
    const QRect& Box() const { return FBox; }
    void SyncRect();
    bool IsEmpty() const { return FBox.isEmpty(); }
    bool Full() const { return !FBits.IsEmpty() && FBits.Full(); }

    /// A selected pixel of a 1-bit mask gives 255.
    uint8_t GetPixel(int x, int y) const;
    bool IsPointInside(int x, int y) const { return GetPixel(x, y) != 0; }

    // In a 1-bit mask, any `alpha` but 0 selects.
    void SetPixel(int x, int y, uint8_t alpha) { SetRectangle(QRect(x, y, 1, 1), alpha); }
    void SetRectangle(const QRect& rect, uint8_t alpha);
    void SetEllipse(int centerX, int centerY, int width, int height, uint8_t alpha);
    void Fill(uint8_t alpha);
    void Empty() { Fill(0); }

    /// Fills by the even-odd rule, without the right and bottom edges.
    void DrawPolygon(uint8_t alpha, const QPolygon& points);

    /// Clears what was selected, and gives the rest `maxValue`. An empty mask stays empty.
    void Negative(uint8_t maxValue);

    /// Clears everything outside `rect`.
    void Intersect(const QRect& rect);

    /// Moves the selection. What would leave the mask is cut off if `cutSelection`, and else shortens the move.
    /// Returns how far it went.
    QPoint TranslateBitmap(QPoint offset, bool cutSelection);

    /// Limits the selection by an 8-bit alpha channel that lies over the mask at `offset`.
    void CombineWithAlpha(const TIEBitmap& alpha, QPoint offset, bool syncRect);

private:
    QRect Bounds() const { return {0, 0, Width(), Height()}; }
    void Store(int x, int y, uint8_t alpha);
    void FillPolygon(uint8_t alpha, std::span<const QPoint> corners);

    TIEBitmap FBits;
    QRect FBox;
};
