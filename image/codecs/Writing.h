#pragma once

#include "image/core/Codec.h"
#include "image/core/bitmap/PixelConversion.h"

// The steps that all writers share.

/// The alpha channel, unless there is none or it is opaque.
const TIEBitmap* VisibleAlpha(const TIEBitmap& bitmap);

/// Whether the parameters ask for black and white.
inline bool WantsBilevel(const TIOParamsVals& params) {
    return params.BitsPerSample == 1 && params.SamplesPerPixel == 1;
}

/// An ie8p copy with at most `colorCount` colours and no alpha. With a count of 2, an image of two colours keeps
/// them, the darker first, and any other becomes black and white.
TIEBitmap ReducedToPalette(const TIEBitmap& bitmap, int colorCount);

/// An ie1g copy. Of an image with two colours, the darker becomes black.
TIEBitmap ReducedToBilevel(const TIEBitmap& bitmap);

/// Gives the pixels of `indexed` that are not opaque in `alpha` this index.
void MarkTransparentPixels(TIEBitmap& indexed, const TIEBitmap& alpha, uint8_t index);

/// The bytes of a row that hold pixels.
inline TBytes RowBytes(const TIEBitmap& bitmap, int y) {
    return {bitmap.ScanLine(y), size_t(bitmap.PackedRowLen())};
}

/// All rows, one after another without padding. The pixels of ie24RGB come red first.
QByteArray PackedRows(const TIEBitmap& bitmap);

/// One byte of every pixel of a row.
std::vector<uint8_t> BytePlane(const TIEBitmap& bitmap, int y, int byteInPixel);

/// The input profile, if it still describes pixels that are written in `colorSpace`, such as "RGB ".
QByteArray ProfileToEmbed(const TIOParamsVals& params, const char* colorSpace);

/// The resolution to write.
QSize ResolutionOf(const TIOParamsVals& params);

/// Throws unless both sides fit the format's fields.
void RequireSides(const TIEBitmap& bitmap, int maxSide, const char* format);
