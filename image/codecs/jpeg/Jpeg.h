#pragma once

#include "image/core/Codec.h"

// JPEG, with the metadata of its application segments.

void JPEGLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);

/// Brings JPEG_MarkerList up to date with the metadata, and writes it too. Metadata that is too large for a segment
/// loses its thumbnail and maker note, or else is left out.
void JPEGSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);

/// Tolerates a little other data before the image.
bool JPEGProbe(TBytes data);

QSize JPEGImageSize(TBytes data);

/// For containers: the pixels alone, in the stream's own pixel format. A container may know that three components
/// are RGB where the stream does not say. A stream that ends early is refused, unless `wholeRows` is given: then the
/// rows from the top that it holds are kept, and their count set there.
TIEBitmap DecodeJPEG(TBytes data, bool isRGBUnlessNamed = false, int* wholeRows = nullptr);

/// For containers: a stream without metadata, by the JPEG_ parameters.
QByteArray EncodeJPEG(const TIEBitmap& bitmap, const TJpegOptions& options);

/// Copies of a JPEG file with one block of metadata replaced, and the image data untouched.
QByteArray JPEGInjectIPTC(TBytes data, const TIEIPTCInfoList& iptc);
QByteArray JPEGInjectEXIF(TBytes data, const TIOParamsVals& params);
