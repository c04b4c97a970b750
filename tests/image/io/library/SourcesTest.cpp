#include "image/io/DesktopThumbnail.h"
#include "image/io/acquire/MultiAcquire.h"
#include "image/io/capture/ScreenCapture.h"
#include "tests/image/io/library/LibraryTest.h"
#include "tests/support/Waiting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace {

class Sources : public TLibraryTest {
protected:
    /// Leaves SANE with its simulated scanner alone. It keeps to the first folder that it is told.
    Sources() {
        static const TScratchFolder settings;
        UseSimulatedScanner(settings);
    }

    TMultiAcquire Acquirer{Pages};
    TIEAcquireParams& Source = Acquirer.AcquireParams;
    const TScanOptions OneInch = {{"resolution", 50}, {"br-x", 26}, {"br-y", 26}};
};

} // namespace

TEST_F(Sources, AScannerDeliversEveryKindOfPage) {
    EXPECT_FALSE(Source.SetSource(ieaTwain, "no such scanner"));
    ASSERT_TRUE(Source.SetSource(ieaTwain, 0));
    const std::pair<TScanOptions, TIEPixelFormat> cases[] = {
        {{{"mode", "Gray"}, {"depth", 1}}, ie1g},
        {{{"mode", "Gray"}, {"depth", 16}}, ie16g},
        {{{"mode", "Color"}, {"depth", 8}}, ie24RGB},
    };
    IO.Params.IsNativePixelFormat = true;
    for (const auto& [options, format] : cases) {
        Source.ScanOptions = options + OneInch + TScanOptions{{"test-picture", "Solid white"}};
        ASSERT_TRUE(Acquire(IO, Source)) << IO.LastError();
        EXPECT_EQ(std::tuple(IO.IEBitmap().PixelFormat(), IO.Params.Width, IO.Params.DpiX, Level()),
                  std::tuple(format, 51, 50, 255));
    }
    Source.ScanOptions = OneInch + TScanOptions{{"mode", "Color"}, {"test-picture", "Color pattern"}};
    ASSERT_TRUE(Acquire(IO, Source));
    const TIEBitmap onePass = IO.IEBitmap();
    Source.ScanOptions.append({"three-pass", true});
    ASSERT_TRUE(Acquire(IO, Source));
    EXPECT_EQ(MeanDifference(IO.IEBitmap(), onePass), 0);
    Source.ScanOptions = OneInch + TScanOptions{{"mode", "No such mode"}};
    EXPECT_FALSE(Acquire(IO, Source));
}

TEST_F(Sources, AFeederFillsPagesBeforeTheSelectedOne) {
    AddPages({1, 2});
    Pages.SelectedImage = 1;
    Source.ScanOptions = OneInch + TScanOptions{{"source", "Automatic Document Feeder"}};
    QList<int> added;
    Acquirer.OnAcquireBitmap = [seen = 0](TIEBitmap&, QSize) mutable { return ++seen > 3; };
    Acquirer.OnAfterAcquireBitmap = [&](int index) { added << index; };
    ASSERT_TRUE(Acquirer.Acquire()) << Pages.LastError();
    EXPECT_EQ(added, (QList{1, 2, 3}));
    EXPECT_EQ(std::pair(Pages.GetParams(3)->DpiY, Pages.GetParams(4)->Width), std::pair(50, 40));
}

TEST_F(Sources, ASessionReadsACamerasFolderFromTheEventLoop) {
    QDir(Folder.Path()).mkpath("DCIM/100");
    Convert("-size 5x5 xc:", "DCIM/100/b.jpg");
    Convert("-size 4x4 xc:", "DCIM/100/a.jpg");
    ASSERT_TRUE(Source.SetSource(ieaDCIM, Folder.Path("DCIM")));
    bool isClosed = false;
    Acquirer.OnAcquireClose = [&] { isClosed = true; };
    EXPECT_TRUE(Acquirer.AcquireOpen() && !Acquirer.AcquireOpen() && Acquirer.Acquire());
    EXPECT_EQ(Pages.ImageCount(), 0);
    ASSERT_TRUE(WaitFor([&] { return isClosed; }));
    EXPECT_EQ(std::pair(Pages.ImageCount(), Pages.GetParams(1)->Width), std::pair(2, 5));
}

TEST_F(Sources, TheForegroundWindowIsCaptured) {
    EXPECT_FALSE(CaptureFromScreen(IO, iecsForegroundWindow));
    QWidget window;
    window.setPalette(QColor(9, 99, 199));
    window.setGeometry(50, 60, 120, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60'000));
    window.repaint();
    QCursor::setPos(window.mapToGlobal(QPoint(20, 20)));
    for (const bool withPointer : {false, true}) {
        ASSERT_TRUE(CaptureFromScreen(IO, iecsForegroundWindowClient, withPointer)) << IO.LastError();
        EXPECT_EQ(std::tuple(IO.Params.Width, IO.Params.Height, IO.Params.DpiX), std::tuple(120, 80, 96));
        EXPECT_EQ(IO.IEBitmap().GetPixels(22, 27), withPointer ? WhiteRGB : PackRGB(9, 99, 199));
    }
}

TEST_F(Sources, TheDesktopsThumbnailCountsWhileItIsFresh) {
    const QString path = Folder.Write("a.wmv", "video");
    const QDir cache(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/thumbnails/normal");
    cache.mkpath(".");
    const QByteArray name = QCryptographicHash::hash("file://" + path.toUtf8(), QCryptographicHash::Md5).toHex();
    for (const int age : {1, 0}) {
        const QString time = QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch() - age);
        RunProgram("convert", {"-size", "128x64", "xc:", "-set", "Thumb::MTime", time, cache.filePath(name + ".png")});
        EXPECT_EQ(LoadThumbnailFromExplorer(IO, path, {32, 32}), age == 0);
    }
    EXPECT_EQ(std::tuple(IO.Params.Width, IO.Params.Height, IO.Params.FileType), std::tuple(32, 16, ioWMV));
}

TEST_F(Sources, ARawBitmapTakesTheShapeOfThePresentImage) {
    IO.IEBitmap().Allocate(1, 2, ie24RGB);
    IO.Params.BMPRAW_HeaderSize = 2;
    IO.Params.BMPRAW_RowAlign = 32;
    ASSERT_TRUE(IO.LoadFromBuffer(AsBytes("hh\1\2\3p\4\5\6p"), ioBMPRAW)) << IO.LastError();
    EXPECT_EQ(IO.IEBitmap().GetPixels(0, 1), PackRGB(4, 5, 6));
    IO.Params.BMPRAW_Planes = plPlanar;
    IO.Params.BMPRAW_DataFormat = dfTextHex;
    TByteWriter text;
    ASSERT_TRUE(IO.SaveToStream(text, ioBMPRAW));
    EXPECT_EQ(text.Data(), "0001\n0004\n0002\n0005\n0003\n0006\n");
}
