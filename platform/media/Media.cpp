#include "platform/media/Media.h"

#include "platform/media/mpv/MediaModule.h"

TMediaInfo ProbeMedia(const QString& filePath) {
    TMediaInfo info;
    ModuleFunction<decltype(ReadMediaInfo)>("media", "ReadMediaInfo")(filePath, info);
    return info;
}

std::unique_ptr<IMediaPlayer> PlayMedia(const TMediaInfo& media, bool hardwareDecoding, IPlayerListener& listener) {
    const auto create = ModuleFunction<decltype(CreateMpvPlayer)>("media", "CreateMpvPlayer");
    return std::unique_ptr<IMediaPlayer>(create(media, hardwareDecoding, listener));
}
