#pragma once

#include "image/core/Codec.h"

void PNGLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);

/// The bitmap decides the depth. Parameters that ask for one sample a pixel get it where nothing is lost by that.
void PNGSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
bool PNGProbe(TBytes data);
