#pragma once

#include "image/core/Codec.h"

// GIF 87a and 89a.

/// Unless GIF_RAWLoad is set, a frame of an animation is drawn over those before it. An index past the end gives
/// the last frame.
void GIFLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
void GIFSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
bool GIFProbe(TBytes data);
int GIFImageCount(TBytes data);

/// Frames that are read in their order are each drawn once.
std::unique_ptr<TPageReader> GIFOpenPages(TBytes data);

/// Inserts the image into the GIF file in `out` as frame `params.ImageIndex`, or else appends it. Returns the number
/// of frames.
int GIFAppendFrameStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);

/// Takes a frame out of the GIF file in `out`, and returns the number of those left.
int GIFDeleteFrame(TByteWriter& out, int index);

/// Gives the GIF file in `out` a loop block, where 0 is for ever, and a screen of at least `minScreen`.
void GIFUpdateFileHeader(TByteWriter& out, int loopCount, QSize minScreen);
