#pragma once

#include "image/core/Codec.h"

// WebP, still or animated. The library decodes each picture; the frames of an animation are composed here.

/// Page `params.ImageIndex` is a whole frame of an animation, as it is shown.
void WEBPLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);

/// Keeps the last frame composed, so that reading the pages in order decodes each picture once.
std::unique_ptr<TPageReader> WEBPOpenPages(TBytes data);
