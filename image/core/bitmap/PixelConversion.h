#pragma once

#include "image/core/Bitmap.h"

#include <vector>

/// `count` pixels of a row, from column `x` on, as colours. Deep samples give their high byte.
void RowToRGB(const TIEBitmap& source, int y, int x, int count, TRGB* out);

/// Colours as pixels of any format but ie1g and ie8p, which depend on the whole image.
void RowFromRGB(const TRGB* colors, int count, TIEPixelFormat format, void* out);

/// The pixels and attributes of `source` in another format, without its alpha channel.
TIEBitmap ConvertPixels(const TIEBitmap& source, TIEPixelFormat format);

/// The one of `allowed` that loses least of an image in `format`. An empty set allows everything.
TIEPixelFormat NearestPixelFormat(TIEPixelFormat format, TIEPixelFormatSet allowed);

/// The rows of any bitmap as colours, one at a time and without a copy of the whole.
class TRgbRows {
public:
    explicit TRgbRows(const TIEBitmap& bitmap) : FBitmap(bitmap) {}

    /// Valid until the next call.
    const TRGB* operator[](int y);

private:
    const TIEBitmap& FBitmap;
    std::vector<TRGB> FRow;
};

/// A bitmap as a writer needs it: itself when its format is allowed, else a converted copy.
class TBitmapInFormat {
public:
    TBitmapInFormat(const TIEBitmap& bitmap, TIEPixelFormatSet allowed);

    const TIEBitmap& operator*() const { return FCopy.IsEmpty() ? FOriginal : FCopy; }
    const TIEBitmap* operator->() const { return &**this; }

private:
    const TIEBitmap& FOriginal;
    TIEBitmap FCopy;
};

/// A sample of an ie32f image on a scale up to `maximum`. What lies outside 0..1 is clipped, and NaN is black.
inline int ScaleFloatSample(double sample, int maximum) {
    return sample > 0 ? int(std::min(sample, 1.0) * maximum) : 0;
}
