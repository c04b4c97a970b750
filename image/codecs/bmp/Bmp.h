#pragma once

#include "image/core/Codec.h"

// Windows and OS/2 bitmaps. The file header may be missing, as it is in a resource.

void BMPLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
void BMPSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
bool BMPProbe(TBytes data);
