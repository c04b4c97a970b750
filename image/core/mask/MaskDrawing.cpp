#include "image/core/mask/MaskDrawing.h"

namespace {

constexpr int StripeWidth = 4;
constexpr TRGB ChessboardGray = GrayRGB(97);

/// A mask as it lies over the canvas.
class TStretchedMask {
public:
    TStretchedMask(const TIEMask& mask, TIEBitmap& canvas, const QRect& target, const QRect& shown)
        : FMask(mask), FCanvas(canvas) {
        if (mask.IsEmpty() || target.isEmpty() || shown.isEmpty() || canvas.PixelFormat() != ie24RGB)
            return;
        FArea = target & QRect(0, 0, canvas.Width(), canvas.Height());
        FColumns = Map(FArea.x() - target.x(), FArea.width(), target.width(), shown.x(), shown.width());
        FRows = Map(FArea.y() - target.y(), FArea.height(), target.height(), shown.y(), shown.height());
    }

    /// For a canvas pixel that is visited, or one of its neighbours.
    bool IsSelected(int x, int y) const {
        return FMask.IsPointInside(FColumns[size_t(x - FArea.x() + 1)], FRows[size_t(y - FArea.y() + 1)]);
    }

    /// Calls `work(x, y, pixel)` for the canvas pixels that are selected, or for those that are not.
    template <class TWork> void Visit(bool selected, TWork work) const {
        for (int y = FArea.top(); y <= FArea.bottom(); ++y)
            for (int x = FArea.left(); x <= FArea.right(); ++x)
                if (IsSelected(x, y) == selected)
                    work(x, y, FCanvas.ScanLine<TRGB>(y)[x]);
    }

private:
    /// The mask positions under `count` canvas pixels from `first` on, and under one more at either end.
    static std::vector<int> Map(int first, int count, int length, int shownStart, int shownLength) {
        std::vector<int> positions;
        for (int i = first - 1; i <= first + count; ++i)
            positions.push_back(shownStart + int(std::floor(double(i) * shownLength / length)));
        return positions;
    }

    const TIEMask& FMask;
    TIEBitmap& FCanvas;
    QRect FArea;
    std::vector<int> FColumns;
    std::vector<int> FRows;
};

bool IsOnOutline(const TStretchedMask& stretched, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (!stretched.IsSelected(x + dx, y + dy))
                return true;
    return false;
}

} // namespace

QRect DrawOutline(const TIEMask& mask, TIEBitmap& canvas, const QRect& target, const QRect& shown, int aniCounter,
                  TRGB color1, TRGB color2) {
    const TStretchedMask stretched(mask, canvas, target, shown);
    QRect enclosed;
    stretched.Visit(true, [&](int x, int y, TRGB& pixel) {
        if (IsOnOutline(stretched, x, y))
            pixel = (x + y + aniCounter) & StripeWidth ? color1 : color2;
        else
            enclosed |= QRect(x, y, 1, 1);
    });
    return enclosed;
}

void DrawOuter(const TIEMask& mask, TIEBitmap& canvas, const QRect& target, const QRect& shown,
               std::optional<uint8_t> alphaBlend, TRGB color) {
    const auto mix = [alpha = alphaBlend.value_or(0)](int under, int over) {
        return uint8_t((over * alpha + under * (255 - alpha)) / 255);
    };
    TStretchedMask(mask, canvas, target, shown).Visit(false, [&](int x, int y, TRGB& pixel) {
        if (alphaBlend)
            pixel = {mix(pixel.b, color.b), mix(pixel.g, color.g), mix(pixel.r, color.r)};
        else if ((x + y) % 2 == 0)
            pixel = ChessboardGray;
    });
}

void InvertCanvas(const TIEMask& mask, TIEBitmap& canvas, const QRect& target, const QRect& shown) {
    TStretchedMask(mask, canvas, target, shown).Visit(true, [](int, int, TRGB& pixel) {
        pixel = ColorToTRGB(~TRGBToColor(pixel));
    });
}
