#include "image/processing/Shadows.h"

#include "image/processing/Filters.h"
#include "image/processing/Rows.h"

#include <QMargins>
#include <QSize>

namespace {

/// One layer over another, where both may be transparent.
TRGBA Over(TRGB top, int topAlpha, TRGB bottom, int bottomAlpha) {
    const int topWeight = topAlpha * 255;
    const int bottomWeight = bottomAlpha * (255 - topAlpha);
    const int total = topWeight + bottomWeight;
    if (total == 0)
        return {bottom.b, bottom.g, bottom.r, 0};
    const auto mix = [&](int a, int b) { return uint8_t((a * topWeight + b * bottomWeight + total / 2) / total); };
    return {mix(top.b, bottom.b), mix(top.g, bottom.g), mix(top.r, bottom.r), uint8_t((total + 127) / 255)};
}

/// Replaces each pixel and its alpha by `compose(color, alpha, x, y)`. An image without alpha gets none.
template <class TCompose> void Compose(TIEBitmap& bitmap, TCompose compose) {
    bitmap.SetPixelFormat(ie24RGB);
    TIEBitmap* alpha = bitmap.AlphaChannelOpt();
    ForEachRow(bitmap.Height(), [&](int y) {
        TRGB* row = bitmap.ScanLine<TRGB>(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TRGBA result = compose(row[x], bitmap.GetAlpha(x, y), x, y);
            row[x] = {result.b, result.g, result.r};
            if (alpha)
                alpha->ScanLine(y)[x] = result.a;
        }
    });
}

/// The image's opacity, blurred, on a transparent canvas of `size` at `position`.
TIEBitmap BlurredOutline(const TIEBitmap& bitmap, QSize size, QPoint position, double radius) {
    TIEBitmap outline(size.width(), size.height(), ie8g);
    if (const TIEBitmap* alpha = bitmap.AlphaChannelOpt())
        alpha->CopyRectTo(outline, 0, 0, position.x(), position.y(), bitmap.Width(), bitmap.Height());
    else
        outline.FillRect(position.x(), position.y(), position.x() + bitmap.Width() - 1,
                         position.y() + bitmap.Height() - 1, 255);
    Blur(outline, radius);
    return outline;
}

QMargins MarginsFor(double radius, QPoint offset) {
    const int reach = int(std::ceil(radius));
    const auto margin = [reach](int shift) { return std::max(reach + shift, 0); };
    return {margin(-offset.x()), margin(-offset.y()), margin(offset.x()), margin(offset.y())};
}

} // namespace

void AddSoftShadow(TIEBitmap& bitmap, double radius, QPoint offset, TRGB color, int intensity) {
    const QMargins margins = MarginsFor(radius, offset);
    const QSize size = QSize(bitmap.Width(), bitmap.Height()).grownBy(margins);
    const TIEBitmap shadow = BlurredOutline(bitmap, size, QPoint(margins.left(), margins.top()) + offset, radius);
    bitmap.SetPixelFormat(ie24RGB);
    bitmap.AlphaChannel();
    bitmap.Resize(bitmap.Width() + margins.left(), bitmap.Height() + margins.top(), 0, 0, iehRight, ievBottom);
    bitmap.Resize(size.width(), size.height(), 0, 0);
    Compose(bitmap, [&](TRGB pixel, int alpha, int x, int y) {
        return Over(pixel, alpha, color, shadow.ScanLine(y)[x] * intensity / 100);
    });
}

void AddInnerShadow(TIEBitmap& bitmap, double radius, QPoint offset, TRGB color) {
    const int margin = int(std::ceil(radius)) + offset.manhattanLength();
    const QSize size(bitmap.Width() + 2 * margin, bitmap.Height() + 2 * margin);
    const TIEBitmap inside = BlurredOutline(bitmap, size, QPoint(margin, margin) + offset, radius);
    Compose(bitmap, [&](TRGB pixel, int alpha, int x, int y) {
        // At the outline itself half of the surroundings are inside; there the shadow is full.
        const int depth = std::min(2 * (255 - inside.ScanLine(y + margin)[x + margin]), 255);
        TRGBA result = Over(color, depth, pixel, 255);
        result.a = uint8_t(alpha);
        return result;
    });
}

void MergeColorLayer(TIEBitmap& bitmap, const TIEBitmap& opacity, TRGB color) {
    Compose(bitmap,
            [&](TRGB pixel, int alpha, int x, int y) { return Over(color, opacity.ScanLine(y)[x], pixel, alpha); });
}
