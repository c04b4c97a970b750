#include "frames/av/ConversionPresets.h"

#include "services/LocalizedTexts.h"

namespace {

QString SampleRateCaption(int sampleRate) {
    return QString::number(sampleRate / 1000.0) + " kHz";
}

/// Keeps the picture's size; a lower `quantizer` gives a better quality.
TAVConvObj ByQuality(int captionId, const char* frameRate, int quantizer) {
    return {
        GetLocalizedString(captionId) + " MPEG-4", ".mp4",
        QStringLiteral("-r %1 -c:v mpeg4 -q:v %2 -q:a %2 -ar 48000 -c:a aac -strict -2").arg(frameRate).arg(quantizer)};
}

TAVConvObj BySize(int width, int height, int videoKbps, int audioKbps, int sampleRate, const QString& remark = {}) {
    const QString caption =
        QString::asprintf("%dx%d MPEG-4 %g Mbps, AAC %d Kbps ", width, height, videoKbps / 1000.0, audioKbps);
    return {
        caption + SampleRateCaption(sampleRate) + (remark.isEmpty() ? QString() : " (" + remark + ")"), ".mp4",
        QString::asprintf(R"(-vcodec mpeg4 -r 29.97 -b:v %dk -c:a aac -strict -2 -b:a %dk -ar %d -vf "scale=%d:%d")",
                          videoKbps, audioKbps, sampleRate, width, height)};
}

TAVConvObj Aac(int kbps, int sampleRate) {
    return {QStringLiteral("M4A (AAC) %1 Kbps ").arg(kbps) + SampleRateCaption(sampleRate), ".m4a",
            QStringLiteral("-b:a %1k -ar %2 -c:a aac -strict -2 -vn").arg(kbps).arg(sampleRate)};
}

TAVConvObj Mp3(int kbps) {
    return {QStringLiteral("MP3 %1 Kbps 44.1 kHz").arg(kbps), ".mp3",
            QStringLiteral("-b:a %1k -ar 44100 -c:a libmp3lame").arg(kbps)};
}

} // namespace

std::vector<TAVConvObj> ConversionPresets(TConvType type) {
    if (type == TConvType::Audio) {
        return {Aac(256, 48000), Aac(192, 48000), Aac(160, 48000), Aac(128, 44100), Mp3(256),
                Mp3(192),        Mp3(128),        Mp3(96),         Mp3(64)};
    }
    const QString mobile = GetLocalizedString(206);
    return {
        ByQuality(203, "29.97", 4),
        ByQuality(204, "23.967", 8),
        ByQuality(205, "23.967", 13),
        BySize(1920, 1080, 7000, 320, 48000, "1080p"),
        BySize(1280, 720, 4000, 256, 48000, "720p " + GetLocalizedString(351)),
        BySize(1280, 720, 2500, 192, 48000, "720p " + GetLocalizedString(352)),
        BySize(1024, 768, 1500, 128, 44100),
        BySize(800, 600, 1500, 128, 44100),
        BySize(640, 480, 2500, 160, 48000, mobile),
        BySize(640, 480, 1500, 160, 48000, mobile),
        BySize(640, 360, 2500, 160, 48000, mobile),
        BySize(640, 360, 1500, 160, 48000, mobile),
    };
}

QString TrackOptions(const TAVConvObj& preset, const TMediaInfo& source) {
    if (preset.FileExt == u".mp3")
        return {};
    const bool isFilm = preset.FileExt == u".mp4";
    bool hasPicture = false;
    bool hasSubtitles = false;
    QStringList options;
    for (const TTrackInfo& track : source.Tracks) {
        bool kept = track.Kind == TTrackKind::Audio;
        if (track.Kind == TTrackKind::Video && isFilm)
            kept = !std::exchange(hasPicture, true);
        if (track.Kind == TTrackKind::Subtitles && isFilm && track.IsText)
            kept = hasSubtitles = true;
        if (kept)
            options << "-map"
                    << "0:" + QString::number(track.StreamIndex);
    }
    if (hasSubtitles)
        options << "-c:s"
                << "mov_text";
    return options.join(u' ');
}
