#pragma once

#include "image/core/Codec.h"

// JPEG 2000, as a JP2 file or as a bare code stream. The reader takes either.

void J2000LoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
void JP2SaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
void J2KSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
bool JP2Probe(TBytes data);
bool J2KProbe(TBytes data);
