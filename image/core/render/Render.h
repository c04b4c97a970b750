#pragma once

#include "image/core/bitmap/Resample.h"
#include "image/core/render/BlendModes.h"

#include <QRect>

inline TIERectangle ToRectangle(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

/// How a part of an image is drawn onto another.
struct TRenderOptions {
    QRect Target;
    QRect Source; ///< Null for the whole image.
    TResampleFilter Filter = rfNone;
    bool EnableAlpha = true;
    int Transparency = 255; ///< The most that a pixel's alpha counts for.
    double Opacity = 1;
    TIERenderOperation Operation = ielNormal;

    /// When valid, nothing outside it is touched or computed.
    QRect UpdRect;
};

/// A window of a scaled image as it looks: ie24RGB, with its pending adjustments and its profile applied, and with
/// an alpha channel if `withAlpha` and the source has one. Everything that shows a bitmap starts from this.
TIEBitmap RenderWindow(const TIEBitmap& source, const TScaling& scaling, TResampleFilter filter, bool withAlpha);

// In all of these the source has any format, and `dest` is made ie24RGB.

/// Blends onto `dest`, which counts as opaque. The options' operation counts for the RGB formats only.
void RenderToTIEBitmap(const TIEBitmap& source, TIEBitmap& dest, const TRenderOptions& options);

/// The same for the whole image at its own size.
void DrawToTIEBitmap(const TIEBitmap& source, TIEBitmap& dest, QPoint position);

/// Replaces the pixels of `dest` and its alpha, without blending.
void StretchRectTo(const TIEBitmap& source, TIEBitmap& dest, const TRenderOptions& options);

/// Lays the source over `dest` as one layer over another: both may be transparent, and so may the result.
void MergeWithAlpha(TIEBitmap& dest, const TIEBitmap& source, const TRenderOptions& options);

/// Blends an image of `size` whose pixels are computed on demand. Only those that show are asked for.
void RenderVirtualImage(QSize size, const std::function<TRGB(int x, int y)>& onRenderVirtualPixel, TIEBitmap& dest,
                        const TRenderOptions& options);
