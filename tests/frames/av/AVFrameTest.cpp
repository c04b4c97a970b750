#include "base/Errors.h"
#include "base/InputFile.h"
#include "controls/player/Player.h"
#include "controls/trackbar/TClickTrackBar.h"
#include "frames/av/MediaFileInfo.h"
#include "frames/av/UAVFrame.h"
#include "tests/frames/av/Clips.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <malloc.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

class AVFrame : public testing::Test {
protected:
    void Open(const QString& path) {
        Frame = std::make_unique<TAVFrame>();
        Frame->SetupFrame();
        Frame->resize(500, 500);
        Frame->OpenFile(path);
        Frame->show();
        Player = Frame->findChild<TFFPlayer*>();
        SeekBar = Frame->findChild<TTrackBar*>("AVTrackBar");
    }

    TScratchFolder Folder;
    std::unique_ptr<TAVFrame> Frame;
    TFFPlayer* Player = nullptr;
    TTrackBar* SeekBar = nullptr;
};

TEST_F(AVFrame, ShowsVideoTurnedAsItIsMarked) {
    const QString plain = MakeClip(Folder.Path("plain.mp4"), "1");
    // ffmpeg's tag counts anticlockwise.
    const struct {
        QString tag;
        QPoint redQuarter;
    } cases[] = {{"0", {-1, -1}}, {"270", {1, -1}}, {"180", {1, 1}}, {"90", {-1, 1}}};
    for (const auto& c : cases) {
        const QString path = Folder.Path(c.tag + ".mp4");
        RunProgram("ffmpeg", {"-v", "error", "-i", plain, "-c", "copy", "-metadata:s:v", "rotate=" + c.tag, path});
        Open(path);
        const auto isUpright = [&] {
            const QImage shown = Player->grab().toImage();
            const QPoint centre = shown.rect().center();
            return shown.pixelColor(centre + c.redQuarter * 60).red() > 200 &&
                   shown.pixelColor(centre - c.redQuarter * 60).blue() > 200;
        };
        EXPECT_TRUE(QTest::qWaitFor(isUpright, Patience)) << c.tag;
    }
}

TEST_F(AVFrame, RewindsAndPausesAtTheEndEachTime) {
    // RealAudio states no duration.
    const std::pair<const char*, QStringList> clips[] = {
        {"-a:b %d#?.mkv", {}}, {"tone.mp3", {"-vn"}}, {"tone.ra", {"-vn", "-ar", "8000", "-c:a", "real_144"}}};
    for (const auto& [name, options] : clips) {
        Open(MakeClip(Folder.Path(name), "0.4", options));
        for (int run = 0; run < 2; ++run) {
            EXPECT_TRUE(Player->IsPlaying());
            ASSERT_TRUE(QSignalSpy(Player, &TFFPlayer::Ended).wait(Patience)) << name;
            EXPECT_FALSE(Player->IsPlaying());
            // A report of the last position may still be on its way; the bar settles once the rewind is done.
            EXPECT_TRUE(QTest::qWaitFor([&] { return SeekBar->value() == 0; }, Patience)) << SeekBar->value();
            Frame->findChild<QToolButton*>("PlayPauseButton")->click();
        }
    }
}

TEST_F(AVFrame, PausesWhileTheSeekBarIsHeld) {
    Open(MakeClip(Folder.Path("long.avi"), "600", {"-an"}));
    TMediaTime position{};
    QObject::connect(Player, &TFFPlayer::PositionChanged, [&](TMediaTime now) { position = now; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return position > 0s; }, Patience));
    QTest::mousePress(SeekBar, Qt::LeftButton, {}, SeekBar->rect().center());
    EXPECT_FALSE(Player->IsPlaying());
    EXPECT_TRUE(QTest::qWaitFor([&] { return position > 290s && position < 310s; }, Patience));
    QTest::mouseRelease(SeekBar, Qt::LeftButton, {}, SeekBar->rect().center());
    EXPECT_TRUE(Player->IsPlaying());
}

TEST_F(AVFrame, HidesItsControlsInFullScreenUntilThePointerMoves) {
    Open(MakeClip(Folder.Path("a.mp4"), "1"));
    Frame->FullScreen();
    EXPECT_FALSE(SeekBar->isVisible());
    QMouseEvent move(QEvent::MouseMove, {77, 77}, {77, 77}, Qt::NoButton, {}, {});
    QApplication::sendEvent(Player, &move);
    EXPECT_TRUE(SeekBar->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !SeekBar->isVisible(); }, Patience));
    QApplication::sendEvent(Player, &move);
    EXPECT_FALSE(SeekBar->isVisible());
    Frame->FullScreen();
    EXPECT_TRUE(SeekBar->isVisible());
}

TEST_F(AVFrame, RefusesPlaylistsAndDamagedFiles) {
    const QByteArray other = MakeClip(Folder.Path("other.ts"), "1").toUtf8();
    const QByteArray contents[] = {
        "ffconcat version 1.0\nfile other.ts\n",
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1,\n" + other + "\n#EXT-X-ENDLIST\n",
        "#EXTM3U\n" + other + "\n",
        "# mpv EDL v0\nother.ts\n",
        QByteArray(5000, 'x'),
        "",
    };
    for (const QByteArray& content : contents) {
        for (const char* name : {"a.avi", "a.mp3"})
            EXPECT_THROW(Open(Folder.Write(name, content)), EError) << content.left(20).toStdString();
    }
    // MP4 keeps its index at the end, unless it was moved to the front.
    const QByteArray whole = ReadFile(MakeClip(Folder.Path("whole.mp4"), "1"));
    try {
        Open(Folder.Write("cut.mp4", whole.left(whole.size() / 2)));
        ADD_FAILURE() << "A cut MP4 file opened";
    } catch (const EError& error) {
        EXPECT_TRUE(error.Message().contains("damaged")) << error.Message();
    }
}

/// The resident memory of this process in bytes, once what the player's last threads freed has been given back. Under
/// load they may still be ending when the frame has closed.
qint64 ResidentBytes() {
    QTest::qWait(300);
    malloc_trim(0);
    QFile status("/proc/self/statm");
    status.open(QIODevice::ReadOnly);
    return status.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

TEST_F(AVFrame, KeepsNothingOfAFileOnceItsFrameCloses) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "The address sanitizer holds freed memory back on purpose.";
#endif
    const QString clips[] = {MakeClip(Folder.Path("film.mp4"), "1"), MakeClip(Folder.Path("tone.flac"), "1", {"-vn"})};
    for (const QString& clip : clips) {
        // Measured every fifth file, as a user who opens one after another gives the last player's threads the time
        // to end.
        std::vector<qint64> resident;
        for (int open = 1; open <= 40; ++open) {
            Open(clip);
            ASSERT_TRUE(QSignalSpy(Player, &TFFPlayer::PositionChanged).wait(Patience));
            Frame.reset();
            if (open % 5 == 0)
                resident.push_back(ResidentBytes());
        }
        EXPECT_LT(resident.back() - resident.front(), 10 << 20) << clip.toStdString();
    }
}

TEST_F(AVFrame, DescribesStreamsAndTags) {
    const QStringList options{"-c:v",      "mpeg4",           "-c:a",      "pcm_s16le",
                              "-vf",       "setsar=3/2",      "-metadata", "title=One\r\nTwo",
                              "-metadata", "date=1999-02-03", "-fflags",   "+bitexact"};
    Open(MakeClip(Folder.Path("a.avi"), "2.5", options));
    TFileInfoGroup group;
    Frame->GetFileInfo(group);
    QStringList lines;
    for (const TFileInfoItem& item : group.FiiList)
        lines << item.TheLabel + item.Description;
    EXPECT_EQ(lines.join('|'), "Format:AVI (Audio Video Interleaved)|Frame size:64x48|Display size:96x48|"
                               "Video codec:mpeg4|Audio codec:pcm_s16le|Year:1999|Duration:00:00:02|Date:1999-02-03|"
                               "Title:One");
    EXPECT_EQ(FormatDuration(3725900ms), "01:02:05");
    EXPECT_EQ(FormatDuration(100h), "100:00:00");
}

TEST_F(AVFrame, ListsEachTrackAndNamesTheContainersKeysAsWords) {
    const QString film = MakeFilmWithTracks(Folder, "film.mkv");
    const QString mp4 = Folder.Path("film.mp4");
    RunProgram("ffmpeg", {"-v", "error", "-i", film, "-map", "0:v", "-map", "0:a", "-c", "copy", mp4});
    const auto describe = [&](const QString& path) {
        Open(path);
        TFileInfoGroup group;
        Frame->GetFileInfo(group);
        QStringList lines;
        for (const TFileInfoItem& item : group.FiiList)
            lines << item.TheLabel + item.Description;
        return lines;
    };
    const QStringList tracks = describe(film);
    EXPECT_TRUE(tracks.join(u'|').contains("|Track 1:Video: mpeg4|Track 2:Audio: aac, eng|"
                                           "Track 3:Audio: aac, fra, Commentary|Track 4:Subtitles: subrip, eng|"))
        << tracks.join(u'|');
    EXPECT_TRUE(tracks.filter("Encoder:Lavf").size() == 1) << tracks.join(u'|');
    QStringList labels;
    for (const QString& line : describe(mp4))
        labels << line.section(u':', 0, 0);
    for (const char* label : {"Compatible brands", "Encoder", "Major brand", "Minor version"})
        EXPECT_TRUE(labels.contains(label)) << labels.join(u'|');
}

} // namespace
