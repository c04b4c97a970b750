#pragma once

#include "image/core/Codec.h"

/// Writes GIMP's format: one layer, in colour and with transparency.
void XCFSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
