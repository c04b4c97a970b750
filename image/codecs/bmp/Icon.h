#pragma once

#include "image/core/Codec.h"

// Windows icons and cursors. Each image in the file is a page.

void ICOLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
void CURLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
int ICOImageCount(TBytes data);
bool ICOProbe(TBytes data);
bool CURProbe(TBytes data);

/// Writes the image once for each of ICO_Sizes.
void ICOSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);

struct TIconImage {
    TIEBitmap Bitmap;
    int BitCount = 0; ///< 0 lets the parameters decide.
    const TIOParamsVals* Params = nullptr;
};

/// Writes each image at its own size.
void ICOSaveStreamMulti(TByteWriter& out, std::span<const TIconImage> images, TProgressRec& progress);
