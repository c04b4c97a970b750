#pragma once

#include "image/core/Codec.h"

// Wireless bitmaps of type 0.

void WBMPLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
void WBMPSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
