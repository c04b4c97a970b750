#pragma once

#include "image/core/Codec.h"
#include "platform/raster/Raster.h"

// HD Photo, also known as JPEG XR. Its container is a TIFF structure with one directory for each frame.

void HDPLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);

/// Without the alpha channel.
void HDPSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);

/// The same with the codec's own settings in place of the HDP_ parameters.
QByteArray EncodeHDP(const TIEBitmap& bitmap, const TIOParamsVals& params, const THdPhotoSettings& settings,
                     TProgressRec& progress);

/// The quantization for a quality from 0 to 1, where 1 loses nothing.
int HDPQuantization(double quality);
