#include "image/core/render/Canvas.h"

#include "base/Log.h"
#include "image/core/bitmap/PixelConversion.h"
#include "image/core/color/Quantizer.h"
#include "image/core/render/QtImages.h"

namespace {

QRect Bounds(const TIEBitmap& bitmap) {
    return {0, 0, bitmap.Width(), bitmap.Height()};
}

/// The rest of the image keeps its indices, so the region cannot have a palette of its own.
TIEBitmap InPaletteOf(const TIEBitmap& original, const TIEBitmap& region) {
    const auto colors = std::span(original.Palette).first(original.PaletteUsed);
    TIEBitmap indexed(region.Width(), region.Height(), ie8p);
    TRgbRows rows(region);
    for (int y = 0; y < region.Height(); ++y)
        std::ranges::transform(std::span(rows[y], region.Width()), indexed.ScanLine(y),
                               [&](TRGB color) { return NearestColorIndex(colors, color); });
    return indexed;
}

} // namespace

TIEROIBitmap::TIEROIBitmap(TIEBitmap& original, const QRect& corners, TIEPixelFormat format)
    : FOriginal(original), FRect(QRect::span(corners.topLeft(), corners.bottomRight()) & Bounds(original)) {
    if (FRect.isEmpty())
        return;
    TIEBitmap::operator=(TIEBitmap(original, ToRectangle(FRect)));
    if (format != ienull)
        SetPixelFormat(format);
}

TIEROIBitmap::~TIEROIBitmap() {
    try {
        if (!IsEmpty())
            WriteBack();
    } catch (const std::exception& error) {
        qCWarning(Log) << "A region was not written back:" << error.what();
    }
}

void TIEROIBitmap::WriteBack() {
    const auto copy = [this](const TIEBitmap& from, TIEBitmap& to) {
        from.CopyRectTo(to, 0, 0, FRect.x(), FRect.y(), Width(), Height());
    };
    if (FOriginal.PixelFormat() != ie8p)
        SetPixelFormat(FOriginal.PixelFormat());
    if (FOriginal.PixelFormat() == ie8p && (PixelFormat() != ie8p || Palette != FOriginal.Palette))
        copy(InPaletteOf(FOriginal, *this), FOriginal);
    else
        copy(*this, FOriginal);
    if (HasAlphaChannel())
        copy(AlphaChannel(), FOriginal.AlphaChannel());
}

TIECanvas::TIECanvas(TIEBitmap& bitmap, bool antiAlias) {
    if (bitmap.PixelFormat() == ie24RGB || bitmap.PixelFormat() == ie8g)
        Begin(bitmap, antiAlias);
    else
        BeginRegion(bitmap, Bounds(bitmap), antiAlias);
}

TIECanvas::TIECanvas(TIEBitmap& bitmap, const QRect& corners, bool antiAlias) {
    BeginRegion(bitmap, corners, antiAlias);
}

TIECanvas::~TIECanvas() {
    if (isActive())
        end();
}

void TIECanvas::Begin(TIEBitmap& pixels, bool antiAlias) {
    // Where there are no pixels, the drawing goes to one that nobody sees.
    FImage = pixels.IsEmpty() ? QImage(1, 1, QImage::Format_RGB32) : AsTBitmap(pixels);
    begin(&FImage);
    setRenderHints(Antialiasing | TextAntialiasing, antiAlias);
}

void TIECanvas::BeginRegion(TIEBitmap& bitmap, const QRect& corners, bool antiAlias) {
    FRegion = std::make_unique<TIEROIBitmap>(bitmap, corners, ie24RGB);
    Begin(*FRegion, antiAlias);
    translate(-FRegion->Rect().topLeft());
}

void TIECanvas::SetCanvasCurrentAlpha(uint8_t value) {
    const QColor level(value, value, value);
    QPen changed = pen();
    changed.setColor(level);
    setPen(changed);
    setBrush(level);
}
