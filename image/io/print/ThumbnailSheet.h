#pragma once

#include "image/io/print/ImagePrinting.h"

/// The captions of a thumbnail: one above it, and two below.
struct TThumbnailTexts {
    QString Top;
    QString Info;
    QString Bottom;
};

struct TSoftShadow {
    double Radius = 3;
    QPoint Offset{3, 3};
    int Intensity = 100; ///< In per cent.
};

/// Pages as thumbnails in a grid of cells. Lengths are inches on paper, and pixels in an image file.
/// The operations report through the multi-image object.
struct TThumbnailSheet {
    int Columns = 2;
    int Rows = 3;
    QSizeF Space{0, 0};
    QMarginsF Margins;
    bool PrintSelected = false;
    bool PrintAnnotations = false;
    bool DrawBox = true;
    bool DrawText = true;
    bool DrawShadow = false;
    TSoftShadow SoftShadow;
    TColor BoxColor = 0;
    QFont Font;
    TResampleFilter PrintingFilterOnSubsampling = rfFastLinear;

    /// Without it, a page's caption is its bottom text.
    std::function<TThumbnailTexts(int index)> Texts;

    int SheetCount(const TDavadOvMIO& pages) const;

    /// The cell at a place in the grid, counted row by row.
    QRectF Cell(QSizeF pageSize, int place) const;

    /// All sheets. Beginning and ending the print job is the caller's.
    bool PrintImages(TDavadOvMIO& pages, QPainter& canvas) const;

    /// One sheet with its margins, as it would come from `printer`, but no larger than `maxSize`. Empty on failure.
    TIEBitmap PreviewPrintImages(TDavadOvMIO& pages, QSize maxSize, const QPaintDevice& printer, int pageNo) const;

    /// One sheet, or for a negative `pageNo` all, as "name.jpg", "name_2.jpg" and so on.
    bool PrintImagesToFile(TDavadOvMIO& pages, const QString& fileName, QSize imageSize, int pageNo = -1,
                           TColor background = TRGBToColor(WhiteRGB), int jpegQuality = 80) const;
};
