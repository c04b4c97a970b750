#pragma once

#include "image/core/Codec.h"

struct TVideoSource;

// The frames of a video file as pages. Video has no row in the format registry.

constexpr bool IsVideoType(TIOFileType type) {
    return type == ioAVI || type == ioWMV || type == ioMPEG || type == ioMPEGVideo || type == ioMPEG4Video;
}

/// A video type by the name's extension, or else ioUnknown.
TIOFileType VideoTypeOfName(const QString& fileName);

/// Any container that the video module knows. Throws EError.
std::unique_ptr<TPageReader> VideoOpenPages(const TVideoSource& source);

/// `data` outlives the reader.
std::unique_ptr<TPageReader> VideoOpenPages(TBytes data);

/// Reads frame `params.ImageIndex`, as the registry's rows of video formats do.
void VideoLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
