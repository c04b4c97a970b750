#pragma once

#include <QImage>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

using TMediaTime = std::chrono::microseconds;

struct TVideoStreamInfo {
    QString CodecName;
    QSize FrameSize;
    int AspectNumerator = 0; ///< Of one pixel; 0 when the file does not say.
    int AspectDenominator = 1;
    int Rotation = 0; ///< Clockwise: 0, 90, 180 or 270.
    bool IsCoverPicture = false;
};

enum class TTrackKind { Video, Audio, Subtitles };

/// One stream of pictures, sound or subtitles that the file holds.
struct TTrackInfo {
    TTrackKind Kind = TTrackKind::Video;
    int StreamIndex = 0; ///< Among all streams of the file, as ffmpeg's -map counts them.
    QString CodecName;
    QString Language; ///< As the file tags it, such as "eng"; may be empty.
    QString Title;
    bool IsText = false; ///< Subtitles that are text rather than pictures.
};

/// What a media file is, its first stream of each kind, and every track.
struct TMediaInfo {
    QString FilePath; ///< Absolute, so that it passes for neither an option nor an address.
    QString FormatName;
    QString FormatLongName;
    TMediaTime Duration{};
    std::optional<TVideoStreamInfo> Video;
    std::optional<QString> AudioCodecName;
    int Year = 0;
    std::vector<std::pair<QString, QString>> Metadata;
    std::vector<TTrackInfo> Tracks; ///< Cover pictures are not tracks.

    bool HasMovingPicture() const { return Video && !Video->IsCoverPicture; }
};

/// Throws EError unless the file holds sound or pictures of its own; a playlist does not.
TMediaInfo ProbeMedia(const QString& filePath);

/// What a player reports, on the main thread.
class IPlayerListener {
public:
    virtual void OnPicture(const QImage& picture) = 0;
    virtual void OnPosition(TMediaTime position) = 0;
    virtual void OnEnd() = 0;
    virtual void OnFailure(const QString& reason) = 0;

protected:
    ~IPlayerListener() = default;
};

/// Plays one file until it is destroyed. Pictures come as stored, not turned.
class IMediaPlayer {
public:
    static constexpr int FullVolume = 128;

    virtual ~IMediaPlayer() = default;

    /// The size in pixels that pictures are fitted into, with black around them.
    virtual void SetScreenSize(QSize size) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void Seek(TMediaTime position) = 0;
    virtual void SetVolume(int volume) = 0;
    virtual void SetMute(bool mute) = 0;
};

/// Starts playing. Throws EError.
std::unique_ptr<IMediaPlayer> PlayMedia(const TMediaInfo& media, bool hardwareDecoding, IPlayerListener& listener);
