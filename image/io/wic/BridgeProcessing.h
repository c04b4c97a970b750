#pragma once

#include "image/core/Bitmap.h"
#include "image/core/Progress.h"
#include "image/core/Settings.h"

// The converter and the scaler of the imaging bridge. In both, `source` and `dest` may be one image.

/// The first two are made for the image. A halftone palette has evenly spaced levels in each channel.
enum class TIEWICPaletteType {
    Custom,
    MedianCut,
    FixedBW,
    FixedHalftone8,
    FixedHalftone27,
    FixedHalftone64,
    FixedHalftone125,
    FixedHalftone216,
    FixedHalftone252,
    FixedHalftone256,
    FixedGray4,
    FixedGray16,
    FixedGray256,
};

/// Changes the pixel format of a bitmap.
struct TIEWICFormatConverter {
    /// It counts when converting to ie8p.
    TIEWICPaletteType PaletteType = TIEWICPaletteType::MedianCut;

    /// 0 for none. It counts when reducing to black and white.
    int DitherType = 0;

    TIEProgressEvent OnProgress;

    /// False for a source in a format that the bridge does not know; throws EError for such a target.
    bool Convert(const TIEBitmap& source, TIEBitmap& dest, TIEPixelFormat format,
                 bool checkParametersOnly = false) const;
};

enum class TIEWICInterpolation { NearestNeighbor, Linear, Cubic, Fant };

/// Scales a bitmap, with its alpha channel.
struct TIEWICBitmapScaler {
    TIEProgressEvent OnProgress;

    bool Resample(const TIEBitmap& source, TIEWICInterpolation mode, int width, int height, TIEBitmap& dest) const;
};

/// Scales to the size that `dest` has, without the alpha channel. A filter that is not the bridge's takes the nearest
/// pixel.
void WICResample(const TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter,
                 const TIEProgressEvent& onProgress = {});
