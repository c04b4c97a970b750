#pragma once

#include "image/core/Codec.h"

// Portable bitmaps, graymaps and pixmaps.

void PXMLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
void PXMSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
bool PXMProbe(TBytes data);
