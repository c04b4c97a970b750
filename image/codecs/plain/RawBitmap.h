#pragma once

#include "image/core/Codec.h"

// Pixels without a header, laid out as the BMPRAW_ parameters say.

/// `bitmap` must have the size and pixel format of the data already.
void BMPRAWLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
void BMPRAWSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
