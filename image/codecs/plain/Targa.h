#pragma once

#include "image/core/Codec.h"

// Truevision Targa, with the extension area of version 2.

void TGALoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
void TGASaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
bool TGAProbe(TBytes data);
