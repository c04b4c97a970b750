#pragma once

#include "image/core/Codec.h"

// TIFF and BigTIFF. What is written is classic little-endian TIFF.

void TIFFLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
std::unique_ptr<TPageReader> TIFFOpenPages(TBytes data);

/// Where `out` holds a TIFF file already, the image is inserted as page `params.ImageIndex`, or else appended.
void TIFFSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);

int TIFFImageCount(TBytes data);

/// A copy of a classic TIFF file without these pages.
QByteArray TIFFDeletePages(TBytes data, std::span<const int> pages);

/// A copy of a classic TIFF file in which one page has the EXIF fields of `params`.
QByteArray TIFFInjectEXIF(TBytes data, const TIOParamsVals& params, int page);

bool TIFFProbe(TBytes data);
bool HDPProbe(TBytes data);

/// Whether a TIFF structure holds a camera's raw data.
bool TIFFIsRawCamera(TBytes data);
