#include "image/core/bitmap/Orientation.h"

#include "base/Parallel.h"
#include "image/core/bitmap/PixelAccess.h"

namespace {

/// A transposition goes by squares of this side, whose rows stay in the cache.
constexpr int TileSize = 64;

void MirrorColumns(TIEBitmap& bitmap) {
    WithPixelAccess(bitmap, [&](auto access) {
        for (int y = 0; y < bitmap.Height(); ++y) {
            uint8_t* row = bitmap.ScanLine(y);
            for (int left = 0, right = bitmap.Width() - 1; left < right; ++left, --right) {
                const auto pixel = access.Get(row, left);
                access.Set(row, left, access.Get(row, right));
                access.Set(row, right, pixel);
            }
        }
    });
}

void MirrorRows(TIEBitmap& bitmap) {
    for (int top = 0, bottom = bitmap.Height() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bitmap.ScanLine<uint32_t>(top), bitmap.ScanLine<uint32_t>(top + 1),
                         bitmap.ScanLine<uint32_t>(bottom));
}

/// Rows become columns. The source may be read from its right edge, from its bottom, or both.
void Transpose(TIEBitmap& bitmap, bool fromRight, bool fromBottom) {
    if (bitmap.IsEmpty())
        return;
    TIEBitmap turned(bitmap.Height(), bitmap.Width(), bitmap.PixelFormat());
    static_cast<TBitmapAttributes&>(turned) = bitmap;
    const int width = turned.Width();
    WithPixelAccess(bitmap, [&](auto access) {
        ParallelFor(turned.Height(), TileSize, [&](int64_t begin, int64_t end) {
            for (int left = 0; left < width; left += TileSize) {
                for (int y = int(begin); y < end; ++y) {
                    uint8_t* row = turned.ScanLine(y);
                    const int column = fromRight ? turned.Height() - 1 - y : y;
                    for (int x = left; x < std::min(left + TileSize, width); ++x)
                        access.Set(row, x, access.Get(bitmap.ScanLine(fromBottom ? width - 1 - x : x), column));
                }
            }
        });
    });
    if (TIEBitmap* alpha = bitmap.AlphaChannelOpt()) {
        Transpose(*alpha, fromRight, fromBottom);
        turned.SetAlphaChannel(std::move(*alpha));
    }
    bitmap = std::move(turned);
}

} // namespace

void Flip(TIEBitmap& bitmap, TFlipDir direction) {
    (direction == fdHorizontal ? MirrorColumns : MirrorRows)(bitmap);
    if (TIEBitmap* alpha = bitmap.AlphaChannelOpt())
        Flip(*alpha, direction);
}

void RotateQuarterTurns(TIEBitmap& bitmap, int turns) {
    constexpr int OrientationOfTurns[] = {1, 8, 3, 6};
    ApplyOrientation(bitmap, OrientationOfTurns[turns & 3]);
}

void ApplyOrientation(TIEBitmap& bitmap, int orientation) {
    if (orientation == 2 || orientation == 3)
        Flip(bitmap, fdHorizontal);
    if (orientation == 3 || orientation == 4)
        Flip(bitmap, fdVertical);
    if (orientation >= 5 && orientation <= 8)
        Transpose(bitmap, orientation >= 7, orientation == 6 || orientation == 7);
}
