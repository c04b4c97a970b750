#include "image/io/FileFormats.h"
#include "image/io/plugins/FormatPlugins.h"
#include "tests/image/io/library/LibraryTest.h"

#include <QCoreApplication>
#include <QDir>

namespace {

class Plugin : public TLibraryTest {
protected:
    ~Plugin() override { UnloadFormatPlugins(); }

    static QByteArray File(int width, TIEPixelFormat format, const QByteArray& pixels) {
        return TByteWriter().Text("SMPL").U8(uint8_t(width)).U8(1).U8(uint8_t(format)).Bytes(pixels).Take();
    }

    const QString Library = QCoreApplication::applicationDirPath() + "/sampleplugin.so";
};

} // namespace

TEST_F(Plugin, IsLoadedOnceAndNeverFromTheWorkingFolder) {
    QFile::copy(Library, Folder.Path("dcrawlib.so"));
    const QString working = QDir::currentPath();
    QDir::setCurrent(Folder.Path());
    EXPECT_EQ(LoadFormatPlugin("./dcrawlib.so"), ioUnknown);
    QDir::setCurrent(working);
    EXPECT_EQ(LoadFormatPlugin("download.so"), ioUnknown);
    EXPECT_EQ(LoadFormatPlugin(Folder.Path("dcrawlib.so")), ftPLUGIN_DCRAW);
    EXPECT_EQ(LoadFormatPlugin(Library), 4100);
    EXPECT_EQ(LoadFormatPlugin(Library), ioUnknown);

    IO.Params.GetThumbnail = true;
    ASSERT_TRUE(IO.LoadFromBuffer(AsBytes(File(1, ie8g, "x"))));
    EXPECT_EQ(IO.Params.RAW_Camera + IO.Params.RAW_ExtraParams, "-e");
    UnloadFormatPlugins();
    EXPECT_FALSE(IsKnownImageFile("a.smp"));
}

TEST_F(Plugin, ReadsAndWritesItsFormat) {
    LoadFormatPlugin(Library);
    IO.IEBitmap() = SolidImage(2, 1, PackRGB(1, 2, 3));
    ASSERT_TRUE(IO.SaveToFile(Folder.Path("a.smp")));
    EXPECT_EQ(ReadFile(Folder.Path("a.smp")), File(2, ie24RGB, "\1\2\3\1\2\3"));

    const QByteArray files[] = {File(1, ie24RGB, "\1\2\3"), File(1, ie48RGB, "\1\xFF\2\xFF\3\xFF"),
                                File(1, ienull, ReadFile(Convert("xc:rgb(1,2,3) -depth 8", "a.png")))};
    for (const QByteArray& file : files) {
        for (const bool isNative : {false, true}) {
            IO.Params.IsNativePixelFormat = isNative;
            ASSERT_TRUE(IO.LoadFromBuffer(AsBytes(file))) << IO.LastError();
            EXPECT_EQ(IO.IEBitmap().GetPixels(0, 0), PackRGB(1, 2, 3));
        }
    }
}

TEST_F(Plugin, ThatFailsIsReportedAsFailing) {
    LoadFormatPlugin(Library);
    IO.IEBitmap() = SolidImage(2, 1, WhiteRGB);
    EXPECT_FALSE(IO.SaveToFile(Folder.Write("a.bad", "old")));
    EXPECT_EQ(ReadFile(Folder.Path("a.bad")), "old");
    const QByteArray sound = File(1, ie8g, "x");
    for (const QByteArray& file : {QByteArray("other"), File(0, ie8g, "x"), File(1, TIEPixelFormat(99), "x"),
                                   File(1, ienull, "no image"), File(1, ienull, File(1, ienull, sound))})
        EXPECT_FALSE(IO.LoadFromFile(Folder.Write("a.smp", file))) << file.toHex().constData();
    IO.OnProgress = [&](int) { IO.Abort(); };
    EXPECT_FALSE(IO.LoadFromBuffer(AsBytes(sound)));
}
