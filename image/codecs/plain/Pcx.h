#pragma once

#include "image/core/Codec.h"

// PCX, and DCX, which is a table of PCX pages.

void PCXLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
void PCXSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
bool PCXProbe(TBytes data);

void DCXLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
bool DCXProbe(TBytes data);
int DCXImageCount(TBytes data);

/// Where `out` holds a DCX file already, the image is inserted as page `params.ImageIndex`, or else appended.
void DCXSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
