#include "image/core/bitmap/Resample.h"
#include "image/io/ViewerImages.h"
#include "image/io/wic/BridgeProcessing.h"
#include "image/io/wic/ImagingBridge.h"
#include "tests/image/io/library/LibraryTest.h"

namespace {

class HdPhoto : public TLibraryTest {
protected:
    static TIEBitmap Load(const QString& path) {
        TDavadOvIO io;
        io.Params.IsNativePixelFormat = true;
        EXPECT_TRUE(io.LoadFromFile(path)) << io.LastError();
        return std::move(io.IEBitmap());
    }

    /// The file as jxrlib's own program decodes it.
    TIEBitmap Reference(const QString& path) {
        RunProgram("JxrDecApp", {"-i", path, "-o", Folder.Path("decoded.tif")});
        return Load(Folder.Path("decoded.tif"));
    }

    static void ExpectSame(const TIEBitmap& ours, const TIEBitmap& theirs) {
        ASSERT_EQ(QSize(ours.Width(), ours.Height()), QSize(theirs.Width(), theirs.Height()));
        EXPECT_EQ(MeanDifference(ours, theirs), 0);
    }
};

} // namespace

TEST_F(HdPhoto, IsReadAsJxrlibsProgramReadsIt) {
    const struct {
        const char* source;
        const char* encoding;
        TIEPixelFormat format;
    } cases[] = {
        {"-depth 8", "-c 9 -q 0.6", ie24RGB},
        {"-depth 8", "-c 9 -q 0.3 -d 1 -l 2 -U 2 2", ie24RGB},
        {"-depth 16", "-c 10", ie48RGB},
        {"-colorspace Gray -depth 8", "-c 2 -q 0.8", ie8g},
        {"-colorspace Gray -depth 16", "-c 3", ie16g},
        {"-monochrome -depth 1", "-c 1", ie1g},
        {"-alpha set -channel A -evaluate set 40% -depth 8", "-c 22 -a 2", ie24RGB},
        {"-alpha set -channel A -evaluate set 40% -depth 8", "-c 22 -a 3", ie24RGB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        const QString source = Convert(QString("rose: -compress none ") + c.source, "source.tif");
        RunProgram("JxrEncApp",
                   QStringList{"-i", source, "-o", Folder.Path("a.jxr")} + QString(c.encoding).split(u' '));
        const TIEBitmap ours = Load(Folder.Path("a.jxr"));
        EXPECT_EQ(ours.PixelFormat(), c.format);
        EXPECT_EQ(ours.GetAlpha(5, 5), QByteArray(c.source).contains("alpha") ? 102 : 255);
        ExpectSame(ours, Reference(Folder.Path("a.jxr")));
    }
    const QByteArray whole = ReadFile(Folder.Path("a.jxr"));
    EXPECT_FALSE(IO.LoadFromBuffer(AsBytes(whole.left(whole.size() / 2))));
}

TEST_F(HdPhoto, IsWrittenForJxrlibsProgram) {
    const QString path = Folder.Path("a.wdp");
    IO.Params.HDP_Lossless = true;
    for (const TIEPixelFormat format : {ie1g, ie8g, ie16g, ie24RGB, ie48RGB, ieCMYK}) {
        SCOPED_TRACE(int(format));
        IO.IEBitmap() = GradientImage(37, 21).Converted(format);
        ASSERT_TRUE(IO.SaveToFile(path)) << IO.LastError();
        ExpectSame(IO.IEBitmap(), Reference(path));
        ExpectSame(IO.IEBitmap(), Load(path));
    }
    for (const TIEPixelFormat format : {ie8g, ie24RGB, ie48RGB}) {
        SCOPED_TRACE(int(format));
        TIEBitmap translucent = GradientImage(37, 21).Converted(format);
        translucent.AllocateAlphaChannel();
        for (int y = 0; y < translucent.Height(); ++y)
            for (int x = 0; x < translucent.Width(); ++x)
                translucent.SetAlpha(x, y, uint8_t(x * 7 + y * 12));
        // As the image frame saves it.
        IO.IEBitmap() = translucent;
        SaveViewerImage(IO, path);
        const TIEBitmap theirs = Reference(path);
        ExpectSame(translucent, theirs);
        for (int y = 0; y < translucent.Height(); ++y)
            for (int x = 0; x < translucent.Width(); ++x)
                ASSERT_EQ(theirs.GetAlpha(x, y), translucent.GetAlpha(x, y)) << x << ", " << y;
    }
    IO.IEBitmap() = GradientImage(37, 21);
    IO.Params.HDP_Lossless = false;
    IO.Params.EXIF_HasEXIFData = true;
    IO.Params.EXIF_FNumber = 2.8;
    ASSERT_TRUE(IO.SaveToFile(path));
    EXPECT_NEAR(MeanDifference(IO.IEBitmap(), Reference(path)), 1.5, 1.49);
    EXPECT_EQ(Exif(path, "FNumber"), "2.8");
    ASSERT_TRUE(IO.LoadFromFile(path));
    EXPECT_EQ(IO.Params.EXIF_FNumber, 2.8);
}

TEST_F(HdPhoto, BridgeWritesAndReadsFrames) {
    for (const TIOFileType type : {ioHDP, ioTIFF, ioGIF}) {
        SCOPED_TRACE(type);
        TByteWriter file;
        TIEWICWriter writer;
        writer.Lossless = true;
        writer.VerticalTileSlices = 1;
        ASSERT_TRUE(writer.Open(file, type));
        writer.PutFrame(SolidImage(40, 30, GrayRGB(10)));
        writer.PutFrame(SolidImage(40, 30, GrayRGB(200)));
        EXPECT_THROW(writer.PutFrame(TIEBitmap(4, 4, ie32f)), EError);
        writer.Close();

        TIEWICReader reader;
        TIEBitmap frame;
        ASSERT_TRUE(reader.Open(file.Data(), type));
        EXPECT_EQ(reader.FrameCount(), 2);
        ASSERT_TRUE(reader.GetFrame(1, frame));
        EXPECT_EQ(frame.GetPixels(39, 29), GrayRGB(200));
        EXPECT_FALSE(reader.GetFrame(2, frame));
        EXPECT_EQ(reader.QueryMetadata(type == ioHDP ? "/ifd/{ushort=48256}" : "/ifd/{ushort=256}").toInt(),
                  type == ioGIF ? 0 : 40);
    }
    EXPECT_FALSE(TIEWICReader().Open(Convert("rose:", "a.pcx"), ioPCX));
}

TEST_F(HdPhoto, BridgeConvertsAndScales) {
    TIEBitmap result(2, 2, ie24RGB);
    WICResample(SolidImage(9, 9, GrayRGB(77)), result, rfWICFant);
    EXPECT_TRUE(TIEWICFormatConverter().Convert(TIEBitmap(result), result, ie8g));
    EXPECT_EQ(result.PixelFormat(), ie8g);
    EXPECT_EQ(Levels(result), (TLevels{{77, 77}, {77, 77}}));
    EXPECT_THROW(TIEWICFormatConverter().Convert(result, result, ieCIELab), EError);

    std::vector<int> reported;
    const TIEBitmap gradient = GradientImage(9, 9);
    ASSERT_TRUE(TIEWICBitmapScaler{[&](int percent) { reported.push_back(percent); }}.Resample(
        gradient, TIEWICInterpolation::Cubic, 9, 512, result));
    EXPECT_EQ(reported, (std::vector{50, 100}));
    EXPECT_EQ(MeanDifference(result, Resampled(gradient, 9, 512, rfBicubic)), 0);

    const TIEBitmap color = SolidImage(1, 1, PackRGB(60, 200, 250));
    for (const auto& [type, shown] : {std::pair(TIEWICPaletteType::MedianCut, PackRGB(56, 200, 248)),
                                      {TIEWICPaletteType::FixedHalftone216, PackRGB(51, 204, 255)},
                                      {TIEWICPaletteType::FixedGray4, GrayRGB(170)}}) {
        ASSERT_TRUE(TIEWICFormatConverter{type}.Convert(color, result, ie8p));
        EXPECT_EQ(result.GetPixels(0, 0), shown);
    }
}
