#pragma once

#include "image/core/Codec.h"
#include "platform/raster/Raster.h"

/// Describes a picture from an outside library, and delivers its pixels if it has any.
void DeliverRaster(const TRaster& raster, TIEBitmap& bitmap, TIOParamsVals& params);

/// For ie1g, the grey formats, ie24RGB, ie48RGB and ieCMYK.
TRasterPixels RasterPixelsOf(TIEPixelFormat format);

/// Starts a stage of `progress` that follows a library's percentages.
TPercentHandler FollowPercent(TProgressRec& progress);
