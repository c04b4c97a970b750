#pragma once

#include "image/core/Codec.h"

// Vector formats, which are drawn into a bitmap.

void SVGLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
bool SVGProbe(TBytes data);

/// Writes a drawing that holds the image as a PNG.
void SVGSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);

/// Draws a Windows metafile of either kind at its own size. What it leaves undrawn is a transparent white.
void MetafileLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);

/// A side of `size` that is negative follows from the other, or from the metafile. With `withAlpha`, what the
/// metafile leaves undrawn is transparent.
void DrawMetafile(TBytes data, QSize size, TRGB background, bool withAlpha, TIEBitmap& bitmap, TIOParamsVals& params,
                  TProgressRec& progress);

bool EMFProbe(TBytes data);

/// Draws page `params.ImageIndex` of a PostScript or encapsulated PostScript file, at 72 pixels an inch unless the
/// dictionary's "PDF:Density" asks for another resolution. A file of several pages counts as one image, as the
/// page to draw is chosen by ImageIndex.
void PSLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
bool PSProbe(TBytes data);

/// The same for a page of a PDF file.
void PDFLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
bool PDFProbe(TBytes data);
