#pragma once

#include "image/core/render/Render.h"

#include <QImage>

class QPainter;

// The way between our bitmaps and Qt's images and painters.

/// ie1g, ie8g or ie8p where the image is of that kind and opaque, and else ie24RGB with the image's alpha.
TIEBitmap CopyFromTBitmap(const QImage& image);

/// The image as it looks, with its alpha.
QImage CopyToTBitmap(const TIEBitmap& bitmap);

/// An image that shares the pixels of an ie24RGB or ie8g bitmap, so that a QPainter can draw on them. It is valid
/// while the bitmap keeps its size and format. Null for other formats.
QImage AsTBitmap(TIEBitmap& bitmap);

/// Blends onto what the painter has drawn, by the alpha channel and the options' transparency and opacity. Only what
/// falls inside the options' UpdRect, or else the painter's device, is computed. The options' operation counts where
/// that device is an image.
void RenderToCanvasWithAlpha(const TIEBitmap& bitmap, QPainter& painter, const TRenderOptions& options);
void RenderToTBitmap(const TIEBitmap& bitmap, QImage& dest, const TRenderOptions& options);

/// For printers: draws the whole image without its alpha. With a filter it is scaled here, in strips; without one
/// the device scales it. A `gamma` of 0 or 1 changes nothing.
void RenderToCanvas(const TIEBitmap& bitmap, QPainter& painter, const QRect& target, TResampleFilter filter,
                    double gamma);

// The whole image at its own size.
void DrawToCanvas(const TIEBitmap& bitmap, QPainter& painter, QPoint position);
void DrawToCanvasWithAlpha(const TIEBitmap& bitmap, QPainter& painter, QPoint position, int transparency = 255,
                           double opacity = 1);
