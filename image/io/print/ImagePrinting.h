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
    bool PrintAnnotations = false;
    TResampleFilter PrintingFilterOnSubsampling = rfFastLinear;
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

/// A page's image, with its imaging annotations drawn in if they are wanted.
TIEBitmap ImageToPrint(TDavadOvMIO& pages, int imageIndex, bool withAnnotations);

/// A rectangle in the units of a canvas, for a pen that stays inside it.
QRect CanvasOutline(const QRectF& rect, QSizeF dpi);

using TPaperPainter = std::function<void(QPainter& canvas, QSizeF dpi, TProgressRec& progress)>;

// A sheet with its margins, as it would come from `printer`, but no larger than `maxSize`. These report through
// `pages`, and a failure gives an empty bitmap.
TIEBitmap PreviewPaper(TDavadOvMIO& pages, QSize maxSize, const QPaintDevice& printer, const QMarginsF& margins,
                       const TPaperPainter& paint);
TIEBitmap PreviewPrintImage(TDavadOvMIO& pages, int imageIndex, QSize maxSize, const QPaintDevice& printer,
                            const TPrintLayout& layout);
