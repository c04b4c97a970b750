#pragma once

#include "base/Module.h"
#include "platform/media/Media.h"

/// See ProbeMedia.
LX_EXPORT void ReadMediaInfo(const QString& filePath, TMediaInfo& info);

/// See PlayMedia. The caller owns the result.
LX_EXPORT IMediaPlayer* CreateMpvPlayer(const TMediaInfo& media, bool hardwareDecoding, IPlayerListener& listener);
