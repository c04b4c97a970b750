#pragma once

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
