#include "base/Errors.h"
#include "base/FileNames.h"
#include "platform/media/mpv/MediaModule.h"
#include "platform/media/mpv/MpvScreen.h"

#include <QFile>
#include <clocale>
#include <dlfcn.h>
#include <malloc.h>
#include <mpv/client.h>

namespace {

using TSeconds = std::chrono::duration<double>;

constexpr std::pair<const char*, const char*> Options[] = {
    {"vo", "libmpv"},
    {"keep-open", "yes"},
    // Otherwise the end is reported while the last of the sound is still in the device's buffer.
    {"gapless-audio", "no"},
    {"audio-fallback-to-null", "yes"},
    {"audio-client-name", "Lumiscope"},
    {"osd-level", "0"},
    {"sid", "no"},
    {"sws-fast", "yes"},
    {"sws-scaler", "bilinear"},
    {"zimg-dither", "no"},
    // The software renderer cannot turn pictures.
    {"video-rotate", "no"},
    // Nothing is opened but the one file, and no script runs.
    {"demuxer", "lavf"},
    {"access-references", "no"},
    {"autoload-files", "no"},
    {"load-scripts", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"osc", "no"},
    {"ytdl", "no"},
};

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Where there is no sound device the player goes on in silence, but the libraries that it tried write a page of
// complaints to standard error. They come with mpv, if at all.
void QuietenSoundLibraries() {
    using TAlsaHandler = decltype(&IgnoreAlsaError);
    if (const auto setHandler =
            reinterpret_cast<int (*)(TAlsaHandler)>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler")))
        setHandler(IgnoreAlsaError);
    if (const auto setLevel = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "pw_log_set_level")))
        setLevel(0);
}

class TMpvPlayer final : public QObject, public IMediaPlayer {
public:
    TMpvPlayer(const TMediaInfo& media, bool hardwareDecoding, IPlayerListener& listener)
        : FListener(listener), FKnowsDuration(media.Duration.count() > 0) {
        if (!FMpv)
            throw EError("The player cannot be started.");
        for (const auto& [name, value] : Options)
            mpv_set_option_string(FMpv.get(), name, value);
        mpv_set_option_string(FMpv.get(), "demuxer-lavf-format", qUtf8Printable(media.FormatName));
        mpv_set_option_string(FMpv.get(), "hwdec", hardwareDecoding ? "auto-copy-safe" : "no");
        if (const int error = mpv_initialize(FMpv.get()); error < 0)
            throw EError(mpv_error_string(error));

        FScreen.emplace(FMpv.get(), [this] { Post(&TMpvPlayer::DeliverPicture); });
        mpv_observe_property(FMpv.get(), 0, "time-pos", MPV_FORMAT_DOUBLE);
        mpv_observe_property(FMpv.get(), 0, "eof-reached", MPV_FORMAT_FLAG);
        mpv_set_wakeup_callback(
            FMpv.get(), [](void* self) { static_cast<TMpvPlayer*>(self)->Post(&TMpvPlayer::ReadEvents); }, this);
        FPath = EncodeFileName(media.FilePath);
        Command({"loadfile", FPath});
    }

    ~TMpvPlayer() override {
        mpv_set_wakeup_callback(FMpv.get(), nullptr, nullptr);
        FScreen.reset();
        FMpv.reset();
        // What the player's threads freed stays with the C library until it is asked to give it back.
        malloc_trim(0);
    }

    void SetScreenSize(QSize size) override { FScreen->Resize(size); }
    void SetPaused(bool paused) override { Command({"set", "pause", paused ? "yes" : "no"}); }
    void SetMute(bool mute) override { Command({"set", "mute", mute ? "yes" : "no"}); }
    void SetVolume(int volume) override { Command({"set", "volume", QByteArray::number(100.0 * volume / FullVolume)}); }

    void Seek(TMediaTime position) override {
        // Not every stream can seek, but any can be played again from its start.
        int seekable = 1;
        mpv_get_property(FMpv.get(), "seekable", MPV_FORMAT_FLAG, &seekable);
        if ((!seekable || !FKnowsDuration) && position.count() == 0)
            Command({"loadfile", FPath});
        else
            Command({"seek", QByteArray::number(TSeconds(position).count(), 'f'), "absolute+exact"});
    }

private:
    void Post(void (TMpvPlayer::*handler)()) {
        QMetaObject::invokeMethod(
            this, [this, handler] { (this->*handler)(); }, Qt::QueuedConnection);
    }

    void Command(const QByteArrayList& words) {
        std::vector<const char*> arguments;
        for (const QByteArray& word : words)
            arguments.push_back(word.constData());
        arguments.push_back(nullptr);
        mpv_command_async(FMpv.get(), 0, arguments.data());
    }

    void DeliverPicture() {
        if (const QImage picture = FScreen->TakePicture(); !picture.isNull())
            FListener.OnPicture(picture);
    }

    void ReadEvents() {
        for (const mpv_event* event; (event = mpv_wait_event(FMpv.get(), 0))->event_id != MPV_EVENT_NONE;) {
            if (event->event_id == MPV_EVENT_PROPERTY_CHANGE)
                ReadProperty(*static_cast<const mpv_event_property*>(event->data));
            else if (event->event_id == MPV_EVENT_END_FILE)
                ReadEnd(*static_cast<const mpv_event_end_file*>(event->data));
        }
    }

    /// Of the two properties observed, one is a number and one a flag.
    void ReadProperty(const mpv_event_property& property) {
        constexpr double LongestTime = 1e9;
        if (property.format == MPV_FORMAT_DOUBLE) {
            const TSeconds time(std::clamp(*static_cast<const double*>(property.data), 0.0, LongestTime));
            FListener.OnPosition(std::chrono::duration_cast<TMediaTime>(time));
        } else if (property.format == MPV_FORMAT_FLAG && *static_cast<const int*>(property.data)) {
            FListener.OnEnd();
        }
    }

    /// A file that could be played stays open at its end.
    void ReadEnd(const mpv_event_end_file& end) {
        if (end.reason == MPV_END_FILE_REASON_ERROR || end.reason == MPV_END_FILE_REASON_EOF)
            FListener.OnFailure(mpv_error_string(end.error < 0 ? end.error : MPV_ERROR_NOTHING_TO_PLAY));
    }

    IPlayerListener& FListener;
    bool FKnowsDuration;
    QByteArray FPath;
    std::unique_ptr<mpv_handle, decltype(&mpv_terminate_destroy)> FMpv{mpv_create(), mpv_terminate_destroy};
    std::optional<TMpvScreen> FScreen;
};

/// The C library gives threads that start while others run allocation arenas of their own, up to eight for each
/// processor, and each arena keeps pages that it cannot give back. The dozen threads that every file played starts
/// would so take a megabyte or more that never returns, file after file; two arenas keep the memory level.
void ShareAllocationArenas() {
    constexpr int Arenas = 2;
    mallopt(M_ARENA_MAX, Arenas);
}

} // namespace

IMediaPlayer* CreateMpvPlayer(const TMediaInfo& media, bool hardwareDecoding, IPlayerListener& listener) {
    ShareAllocationArenas();
    // mpv refuses to start under any other. Qt formats numbers without the C library.
    std::setlocale(LC_NUMERIC, "C");
    QuietenSoundLibraries();
    return new TMpvPlayer(media, hardwareDecoding, listener);
}
