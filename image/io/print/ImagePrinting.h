#pragma once

#include "image/core/Settings.h"
#include "image/io/MultiImageIO.h"

#include <QPainter>

// Images on paper. Lengths are in inches, and beginning and ending the print job is the caller's. Failures throw.

/// Stand in for the index of a page.
constexpr int IEM_ALL_IMAGES = -7;
constexpr int IEM_SELECTED_IMAGES = -9;

enum class TIESize { iesNormal, iesFitToPage, iesFitToPageStretch, iesFillPage, iesSpecifiedSize };
using enum TIESize;

/// Where an image goes on a page of its own.
struct TPrintLayout {
    QMarginsF Margins{1, 1, 1, 1};
    TIEVAlign VerticalPos = ievCenter;
    TIEHAlign HorizontalPos = iehCenter;
    TIESize Size = iesFitToPage;
    QSizeF SpecSize;
    double GammaCorrection = 1;
};

/// Units in an inch.
QSizeF CanvasDpi(const QPainter& canvas);

/// Does nothing on a device that has no pages.
void NewPage(QPainter& canvas);

/// Draws the image as it looks on white. `filter` counts when it is reduced.
void PrintImagePosEx(const TIEBitmap& bitmap, QPainter& canvas, QSizeF dpi, const QRectF& place, double gamma = 1,
                     TResampleFilter filter = rfFastLinear);

void PrintImagePos(TDavadOvMIO& pages, int imageIndex, QPainter& canvas, const QRectF& place, double gamma = 1);

/// Each image but the first starts a new page.
void PrintImage(TDavadOvMIO& pages, int imageIndex, QPainter& canvas, const TPrintLayout& layout = {});
