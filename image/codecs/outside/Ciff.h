#pragma once

#include "image/core/Codec.h"

// Canon's CIFF container, which its CRW files use.

/// Reads the camera's names, its settings and the smallest preview into the EXIF fields. False for other files.
bool CRWReadParams(TBytes data, TIOParamsVals& params);

/// The largest preview; empty when there is none.
TIEBitmap CRWLoadEmbeddedJPEG(TBytes data);
