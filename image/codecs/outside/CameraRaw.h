#pragma once

#include "image/core/Codec.h"

// The raw files of digital cameras.

void CameraRAWLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
bool CameraRAWProbe(TBytes data);
