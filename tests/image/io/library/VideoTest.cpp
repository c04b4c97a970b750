#include "image/io/video/VideoFiles.h"
#include "tests/image/io/library/LibraryTest.h"

namespace {

class Video : public TLibraryTest {
protected:
    /// Twelve grey frames, whose level is 20 times their number.
    QString Make(const QString& name, const QString& options) {
        QByteArray frames;
        for (int i = 0; i < 12; ++i)
            frames += QByteArray(64 * 48 * 3, char(20 * i));
        const QString command = "-v error -f rawvideo -pix_fmt rgb24 -s 64x48 -r 25 -i - -q:v 2 -g 5 " + options;
        RunProgram("ffmpeg", command.split(u' ') << Folder.Path(name), frames);
        return Folder.Path(name);
    }

    static QByteArray Decoded(const QString& path, const char* pixelFormat) {
        return RunProgram("ffmpeg", {"-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", pixelFormat, "-"});
    }

    TVideoFiles Files{IO};
};

} // namespace

TEST_F(Video, FramesAreReadInAnyOrder) {
    const std::pair<const char*, const char*> cases[] = {{"raw.avi", "-c:v rawvideo -pix_fmt bgr24"},
                                                         {"a.avi", "-c:v mpeg4"},
                                                         {"a.mpg", "-bf 2"},
                                                         {"a.wmv", "-c:v wmv2"},
                                                         {"a.mp4", "-c:v mpeg4"},
                                                         {"a.mov", "-c:v mjpeg"}};
    for (const auto& [name, options] : cases) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Files.OpenMediaFile(Make(name, options)), 12) << IO.LastError();
        EXPECT_EQ(IO.Params.ImageDelayTime(), 40);
        for (const int index : {7, 8, 11, 2, 0}) {
            ASSERT_TRUE(Files.LoadFromMediaFile(index)) << IO.LastError();
            EXPECT_NEAR(Level(), 20 * index, 4);
        }
        EXPECT_FALSE(Files.LoadFromMediaFile(12));
        EXPECT_EQ(FileFrameCount(Folder.Path(name)), 12);
    }
    IO.Params.ImageIndex = 3;
    ASSERT_TRUE(IO.LoadFromFile(Folder.Path("raw.avi")));
    EXPECT_EQ(std::pair(IO.Params.FileType, Level()), std::pair(ioAVI, 60));
    EXPECT_EQ(IO.Seek(ieioSeekLast), 11);
    for (const auto& [name, type] : {std::pair("a.mp4", ioMPEG4Video), std::pair("a.mov", ioMPEGVideo)}) {
        IO.Params.ImageIndex = 5;
        ASSERT_TRUE(IO.LoadFromFile(Folder.Path(name))) << IO.LastError();
        EXPECT_NEAR(Level(), 100, 4) << name;
        EXPECT_EQ(std::pair(IO.Params.FileType, IO.Params.ImageCount), std::pair(type, 12)) << name;
    }
    ASSERT_TRUE(Pages.LoadFromFile(Make("a.mkv", "-c:v ffv1")));
    EXPECT_EQ(std::pair(Pages.ImageCount(), Pages.ImageDelayTime(5)), std::pair(12, 40));
}

TEST_F(Video, WithoutFramesOrMadeOfOtherFilesIsRefused) {
    Make("a.avi", "-c:v mpeg4");
    RunProgram("ffmpeg",
               {"-v", "error", "-f", "lavfi", "-i", "sine=d=0.1", "-c:a", "pcm_u8", Folder.Path("sound.avi")});
    const QByteArray list = "ffconcat version 1.0\nfile " + Folder.Path("a.avi").toUtf8() + "\n";
    for (const QString& path :
         {Folder.Path("sound.avi"), Folder.Write("empty.avi", ""), Folder.Write("list.avi", list)}) {
        EXPECT_EQ(Files.OpenAVIFile(path), 0);
        EXPECT_TRUE(IO.Aborting());
        EXPECT_FALSE(Files.IsOpenAVI() || IO.LoadFromFile(path));
    }
}

TEST_F(Video, IsWrittenOnlyOnceItIsWhole) {
    const QString path = Folder.Write("a.avi", "old");
    IO.IEBitmap() = SolidImage(7, 5, PackRGB(1, 2, 3));
    EXPECT_EQ(Files.CreateAVIFile(path, 12.5, "????"), ieaviNOCOMPRESSOR);
    EXPECT_THROW(Files.CreateAVIFile(Folder.Path("no/a.avi"), 12.5), EFileError);
    ASSERT_EQ(Files.CreateAVIFile(path, 12.5), ieaviOK) << IO.LastError();
    ASSERT_TRUE(Files.SaveToAVI());
    IO.IEBitmap().SetPixels(6, 4, WhiteRGB);
    ASSERT_TRUE(Files.SaveToAVI());
    EXPECT_EQ(ReadFile(path), "old");
    ASSERT_TRUE(Files.CloseAVIFile()) << IO.LastError();
    EXPECT_EQ(Decoded(path, "rgb24"), QByteArray("\1\2\3").repeated(69) + "\xFF\xFF\xFF");
    EXPECT_EQ(Exif(path, "VideoFrameRate"), "12.5");

    AddPages({0, 100, 200});
    Pages.SetImageDelayTime(0, 50);
    for (const char* codec : {"MJPG", "FMP4", "FFV1"}) {
        ASSERT_TRUE(Pages.SaveToFileAVI(path, codec)) << codec << Pages.LastError();
        EXPECT_NEAR(uint8_t(Decoded(path, "rgb24").back()), 200, 3) << codec;
        EXPECT_EQ(Exif(path, "VideoFrameRate") + Exif(path, "VideoFrameCount"), "203");
    }
}
