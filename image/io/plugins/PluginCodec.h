#pragma once

#include "image/io/plugins/PluginRun.h"

// A plug-in's format as a codec.

void PluginRead(TIEIOPlugin& plugin, TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress,
                bool preview);

/// The plug-in gets ie1g or ie24RGB.
void PluginWrite(TIEIOPlugin& plugin, TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params,
                 TProgressRec& progress);
