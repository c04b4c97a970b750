#pragma once

#include "image/core/Bitmap.h"

#include <QImage>
#include <QPainter>

/// A region of interest: a copy of a rectangle of an image, which writes itself back when it ends.
class TIEROIBitmap : public TIEBitmap {
public:
    /// `original` must outlive the copy. The corners may be in any order, and ienull keeps the pixel format.
    TIEROIBitmap(TIEBitmap& original, const QRect& corners, TIEPixelFormat format = ienull);
    ~TIEROIBitmap();
    TIEROIBitmap(const TIEROIBitmap&) = delete;

    /// Where it lies in the original.
    const QRect& Rect() const { return FRect; }

private:
    void WriteBack();

    TIEBitmap& FOriginal;
    QRect FRect;
};

/// A painter on a bitmap, in the bitmap's coordinates. It draws straight into ie24RGB and ie8g; other formats, and
/// regions, get the drawing when the canvas ends. The bitmap must keep its size and format until then.
class TIECanvas : public QPainter {
public:
    explicit TIECanvas(TIEBitmap& bitmap, bool antiAlias = true);

    /// Confined to a region of interest.
    TIECanvas(TIEBitmap& bitmap, const QRect& corners, bool antiAlias);

    ~TIECanvas();

    /// For drawing on an alpha channel: pen and brush then store this value.
    void SetCanvasCurrentAlpha(uint8_t value);

private:
    void Begin(TIEBitmap& pixels, bool antiAlias);
    void BeginRegion(TIEBitmap& bitmap, const QRect& corners, bool antiAlias);

    std::unique_ptr<TIEROIBitmap> FRegion;
    QImage FImage;
};
