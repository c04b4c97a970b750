#pragma once

#include "platform/media/Media.h"

#include <QString>
#include <vector>

enum class TConvType { Video, Audio };

/// One of the conversions that the converter offers.
struct TAVConvObj {
    QString Caption;
    QString FileExt;
    QString Opts; ///< Output options in ffmpeg's syntax.
};

std::vector<TAVConvObj> ConversionPresets(TConvType type);

/// Output options that keep every track that the preset's file can hold: the first moving picture, every audio track,
/// and, in MP4, the subtitles that are text. An MP3 file holds one audio track, of ffmpeg's choice.
QString TrackOptions(const TAVConvObj& preset, const TMediaInfo& source);
