#include "image/codecs/jpeg/Jpeg2000.h"
#include "image/codecs/outside/Webp.h"
#include "image/codecs/outside/WebpContainer.h"
#include "image/io/FileFormats.h"
#include "image/io/FormatDetection.h"
#include "platform/lcms/ColorEngine.h"
#include "platform/openjpeg/Jpeg2000Library.h"
#include "tests/image/codecs/Pictures.h"

namespace {

/// A file that ImageMagick makes with `Options`, and that `Then` may rework. The options may end in a coder's prefix.
struct TForeignFile {
    const char* Name;
    TIEBitmap Source;
    const char* Options = "";
    int Tolerance = 0;
    const char* Then = "";
};

/// A cut takes detail from the whole of a JPEG 2000 image, not rows, so nothing of it turns transparent. Nor need it
/// in a Photoshop document, whose channels follow one another: the cut may take only the later ones.
testing::AssertionResult IsRefusedOrMarked(const QString& name, const QByteArray& cut) {
    TIOParamsVals params;
    try {
        Load(name, cut, params);
    } catch (const EFormatError&) {
        return testing::AssertionSuccess();
    }
    return params.IsIncomplete ? testing::AssertionSuccess() : testing::AssertionFailure() << "it is shown whole";
}

class Readers : public TCodecTest {
protected:
    void Make(const std::vector<TForeignFile>& files) const {
        QStringList jobs;
        QString reworking;
        for (const TForeignFile& file : files) {
            const QString source = Numbered(jobs.size(), "source.pam");
            const QString name = Numbered(jobs.size(), file.Name);
            WriteSource(file.Source, source);
            QStringList options = QString(file.Options).split(u' ');
            const QString coder = options.back().endsWith(u':') ? options.takeLast() : QString();
            jobs << QStringList{source, options.join(u' '), "-write", coder + name}.join(u' ');
            if (*file.Then)
                reworking += QStringLiteral("%1 %2 reworked; mv reworked %2\n").arg(file.Then, name);
        }
        Convert(jobs);
        Shell(reworking);
    }

    /// Each file must show its source, be known by its content, and never look whole once it has lost pixels: it is
    /// refused, or shown as incomplete with what it lost transparent.
    void ExpectRead(const std::vector<TForeignFile>& files) const {
        Make(files);
        for (const TForeignFile& file : files) {
            SCOPED_TRACE(QStringList({file.Name, file.Options, file.Then}).join(u' '));
            const QByteArray bytes = Read(Numbered(&file - files.data(), file.Name));
            EXPECT_NO_THROW(EXPECT_TRUE(LooksLike(Load(file.Name, bytes), file.Source, file.Tolerance)));
            const TIOFileType type = FileTypeOfName(file.Name);
            if (type != ioWBMP && type < ioFirstPlugin) {
                EXPECT_EQ(DetectImageFormat(AsBytes(bytes)), type);
                const QByteArray cut = bytes.left(bytes.size() / 3);
                if (type == ioJP2 || type == ioJ2K || type == ioPSD)
                    EXPECT_TRUE(IsRefusedOrMarked(file.Name, cut));
                else
                    EXPECT_TRUE(IsRefusedOrIncomplete(file.Name, cut));
            }
        }
    }
};

TIEBitmap Gray() {
    return Photo().Converted(ie8g);
}

} // namespace

TEST_F(Readers, ReadTiffInEveryLayout) {
    ExpectRead({
        {"a.tif", Photo(), "-compress none"},
        {"a.tif", Photo(), "-compress rle -interlace plane"},
        {"a.tif", Photo(), "-compress zip -define tiff:tile-geometry=16x16"},
        {"a.tif", Photo(), "", 0, "tiffcp -p separate -t -w 16 -l 16 -c lzw:2"},
        {"a.tif", Photo(), "", 0, "tiffcp -8 -B -f lsb2msb -r 4 -c lzw"},
        {"a.tif", Photo(900, 1300), "", 0, "tiffcp -r 7 -c lzw:2"},
        {"a.tif", Photo(), "-depth 16", 0, "tiffcp -B -c lzw:2"},
        {"a.tif", Photo(), "-depth 16 -interlace plane", 0, "tiffcp -B -c zip:2"},
        {"a.tif", Photo(), "-depth 32 -compress lzw"},
        {"a.tif", Photo(), "-depth 32 -define quantum:format=floating-point -compress zip"},
        {"a.tif", Photo(), "-depth 16 -define quantum:format=floating-point -compress lzw -define tiff:predictor=1", 1},
        {"a.tif", Photo(), "-colorspace cmyk", 2},
        {"a.tif", Photo(), "-colorspace cmyk -depth 16 -interlace plane", 2},
        {"a.tif", Photo(), "-colorspace lab", 40},
        {"a.tif", Photo(), "-colorspace ycbcr -compress none", 3},
        {"a.tif", Photo(), "-compress jpeg -quality 98", 6},
        {"a.tif", Photo(), "", 16, "tiffcp -c jpeg:98 -r 16"},
        {"a.tif", Photo(48, 32), "", 16, "tiffcp -c jpeg:98 -t -w 16 -l 16"},
        {"a.tif", WithAlpha(Photo()), "-define tiff:alpha=unassociated -define tiff:tile-geometry=16x16"},
        {"a.tif", WithAlpha(Photo()), "-define tiff:alpha=associated -depth 16", 2},
        {"a.tif", WithAlpha(Gray()), "-type GrayscaleAlpha -compress lzw"},
        {"a.tif", Gray(), "-type Grayscale -depth 16 -compress lzw"},
        {"a.tif", Gray(), "-type Grayscale -depth 12", 1},
        {"a.tif", Gray(), "-type Grayscale -depth 4", 17},
        {"a.tif", Poster(200), "-type Palette -compress lzw"},
        {"a.tif", Poster(4), "-type Palette"},
    });
}

TEST_F(Readers, ReadTiffLuminanceInLogarithmicCoding) {
    // Samples of light, from which the coder makes LogLuv of colours and LogL of greys.
    WriteSource(Photo(64, 40));
    Convert(
        {"source.pam -depth 32 -define quantum:format=floating-point -compress zip -write light.tif",
         "source.pam -colorspace gray -depth 32 -define quantum:format=floating-point -compress zip -write grey.tif"});
    Shell("tiffcp -c sgilog light.tif luv.tif; tiffcp -c sgilog grey.tif logl.tif; tiff2rgba luv.tif luv-seen.tif; "
          "tiff2rgba logl.tif logl-seen.tif");
    const std::vector<TIEBitmap> seen = ReadEachIndependently({"luv-seen.tif", "logl-seen.tif"});
    EXPECT_TRUE(LooksLike(Load("luv.tif", Read("luv.tif")), seen[0], 1));
    EXPECT_TRUE(LooksLike(Load("logl.tif", Read("logl.tif")), seen[1], 1));
    EXPECT_TRUE(IsRefusedOrIncomplete("luv.tif", Read("luv.tif").left(Read("luv.tif").size() / 2)));
}

TEST_F(Readers, ReadFaxCodingsOfEitherPolarityAndBitOrder) {
    const char* bilevel = "-type Bilevel -depth 1 -compress none";
    const char* whiteIsZero = "-type Bilevel -depth 1 -compress group4";
    std::vector<TForeignFile> files;
    for (const char* options : {bilevel, whiteIsZero}) {
        for (const char* coder : {"tiffcp -c none", "tiffcp -c g3:1d", "tiffcp -c g3:2d:fill -f lsb2msb",
                                  "tiffcp -c g4 -r 5", "tiffcp -c g4 -t -w 64 -l 16", "tiffcp -c packbits"})
            files.push_back({"a.tif", Fax(5403, 23), options, 0, coder});
    }
    ExpectRead(files);
}

TEST_F(Readers, ReadPng) {
    ExpectRead({
        {"a.png", Photo(), "-interlace png PNG24:"},
        {"a.png", Photo(), "PNG48:"},
        {"a.png", WithAlpha(Photo()), "PNG32:"},
        {"a.png", WithAlpha(Photo()), "-interlace png PNG64:"},
        {"a.png", WithAlpha(Gray())},
        {"a.png", Gray(), "-define png:bit-depth=16"},
        {"a.png", Fax()},
        {"a.png", Poster(2), "-interlace png"},
        {"a.png", WithAlpha(Poster(9), true), "-interlace png"},
    });
    Shell("convert -size 9x2 xc:black -fill white -draw 'point 8,1' -transparent black -define png:bit-depth=1 -define "
          "png:color-type=0 a.png");
    EXPECT_TRUE(LooksLike(Load("a.png", Read("a.png")), ReadIndependently("a.png")));
    EXPECT_EQ(Load("a.png", Read("a.png")).GetAlpha(0, 0), 0);
}

TEST_F(Readers, ReadTheFormatsThatAreCodedHere) {
    ExpectRead({
        {"a.bmp", Photo(), "BMP2:"},
        {"a.bmp", Photo(), "-define bmp:subtype=RGB565", 10},
        {"a.bmp", WithAlpha(Photo())},
        {"a.bmp", Poster(200), "-type Palette -compress rle"},
        {"a.bmp", Poster(16), "-type Palette BMP3:"},
        {"a.bmp", Poster(2), "-type Palette"},
        {"a.ico", WithAlpha(Photo())},
        {"a.ico", WithAlpha(Photo(256, 256))},
        {"a.ico", WithAlpha(Poster(9), true), "-type PaletteAlpha"},
        {"a.gif", Poster(200, 301, 203), "-interlace gif"},
        {"a.gif", WithAlpha(Poster(9), true)},
        {"a.gif", Fax()},
        {"a.pcx", Photo()},
        {"a.pcx", Poster(200), "-type Palette"},
        {"a.dcx", Photo()},
        {"a.tga", WithAlpha(Photo()), "-orient top-left -compress rle"},
        {"a.tga", Poster(200), "-orient top-left -type Palette"},
        {"a.tga", Gray(), "-orient top-left -type Grayscale -compress rle"},
        {"a.ppm", Photo(), "-compress none"},
        {"a.ppm", Photo(), "-depth 16"},
        {"a.ppm", Photo(), "-depth 6", 9},
        {"a.pgm", Gray(), "-depth 10", 1},
        {"a.pbm", Fax()},
        {"a.pbm", Fax(), "-compress none"},
        {"a.wbmp", Fax(200, 3)},
    });
}

TEST_F(Readers, ReadPhotoshopDocuments) {
    ExpectRead({
        {"a.psd", Photo(), "-compress rle"},
        {"a.psd", Photo(), "-depth 16"},
        {"a.psd", Photo(), "-colorspace cmyk", 2},
        {"a.psd", Photo(), "-colorspace lab", 40},
        {"a.psd", WithAlpha(Photo(), true)},
        {"a.psd", Gray(), "-type Grayscale"},
        {"a.psd", Poster(200), "-type Palette"},
        {"a.psb", Photo(), "-compress rle"},
    });
}

TEST_F(Readers, ReadJpegAndJpeg2000) {
    ExpectRead({
        {"a.jpg", Photo(), "-quality 98", 5},
        {"a.jpg", Photo(), "-quality 98 -interlace jpeg", 5},
        {"a.jpg", Photo(), "-quality 98 -colorspace cmyk", 8},
        {"a.jpg", Gray(), "-quality 98", 3},
        {"a.jp2", Photo()},
        {"a.jp2", WithAlpha(Photo())},
        {"a.j2k", Gray(), "-type Grayscale -depth 12", 1},
    });
}

TEST_F(Readers, DecodeALargeJpeg2000PictureInPartsThatTellHowFarItIs) {
    // Large enough to be decoded on several threads, as one tile, coded without and with loss, and as tiles.
    WriteSource(WithAlpha(Photo(1300, 1100)));
    Convert({"source.pam -alpha off -write one.jp2", "source.pam -alpha off -quality 40 -write lossy.jp2",
             "source.pam -extract 512x400 -write tiles.j2k"});
    for (const char* name : {"one.jp2", "lossy.jp2", "tiles.j2k"}) {
        SCOPED_TRACE(name);
        const QByteArray file = Read(name);
        const auto container = JP2Probe(AsBytes(file)) ? TJpeg2000Container::JP2 : TJpeg2000Container::CodeStream;
        const TJpeg2000Image whole = DecodeJpeg2000(AsBytes(file), container, false);
        std::vector<std::pair<int, int>> told;
        // Each part is put in its place; a sample that two parts give, or none, shows as a mismatch.
        std::mutex mutex;
        std::vector<std::vector<int32_t>> joined(whole.Components.size());
        int partCount = 0;
        const auto store = [&](const TJpeg2000Image& part) {
            const std::scoped_lock lock(mutex);
            ++partCount;
            ASSERT_EQ(part.Components.size(), whole.Components.size());
            for (size_t c = 0; c < part.Components.size(); ++c) {
                const TJpeg2000Component& piece = part.Components[c];
                ASSERT_EQ(piece.Width, whole.Components[c].Width);
                ASSERT_EQ(piece.Height, whole.Components[c].Height);
                joined[c].resize(size_t(piece.Width) * piece.Height, INT32_MIN);
                for (int y = 0; y < piece.PartHeight; ++y) {
                    for (int x = 0; x < piece.PartWidth; ++x) {
                        int32_t& sample = joined[c][size_t(piece.PartY + y) * piece.Width + piece.PartX + x];
                        sample = sample == INT32_MIN ? piece.Samples[size_t(y) * piece.PartWidth + x] : INT32_MAX;
                    }
                }
            }
        };
        const TJpeg2000Image parts = DecodeJpeg2000(AsBytes(file), container, store,
                                                    [&](int done, int total) { told.emplace_back(done, total); });
        ASSERT_GT(told.size(), 2u);
        EXPECT_EQ(partCount, int(told.size()));
        for (size_t i = 0; i < told.size(); ++i)
            EXPECT_EQ(told[i], std::pair(int(i) + 1, int(told.size())));
        EXPECT_EQ(parts.Width, whole.Width);
        EXPECT_FALSE(parts.IsIncomplete);
        for (size_t c = 0; c < whole.Components.size(); ++c)
            EXPECT_TRUE(std::ranges::equal(joined[c], whole.Components[c].Samples)) << c;
    }
}

TEST_F(Readers, ReadTheFormatsThatImageMagickAdds) {
    ExpectRead({
        {"a.miff", WithAlpha(Photo())},
        {"a.webp", WithAlpha(Photo()), "-define webp:lossless=true"},
        {"a.rgb", Photo(), "SGI:"},
        {"a.sun", Photo()},
        {"a.pict", Photo()},
        {"a.dpx", Photo(), "", 1},
        {"a.jng", Photo(), "-quality 98", 8},
        {"a.xpm", Poster(9)},
        {"a.xbm", Fax()},
        {"a.jbg", Fax()},
    });
}

TEST(Formats, HaveAReaderForEveryExtensionThatTheViewerShowsAsAnImage) {
    const QString extensions =
        "bmp bw cin cur dcm dds dfont dib dicom dpx emf gif ico jbg jbig jng jp2 jpc jpeg jpg jpx miff mvg "
        "pbm pcd pcx pes pgm pict png ppm psb psd pwp rgb rgba sfw sgi sun svg svgz targa tga tif tiff ttf wbmp "
        "webp wmf xbm xcf xpm 3fr arw bay cr2 crw dcr dng fff iiq kdc mos mrw nef nrw orf pef raf raw rw2 rwl "
        "sr2 srf srw x3f";
    for (const QString& extension : extensions.split(u' ')) {
        ASSERT_TRUE(IsKnownImageFile("a." + extension)) << extension;
        EXPECT_THROW(Load("a." + extension, "\x7Fno"), EFormatError) << extension;
    }
}

namespace {

double SrgbCurve(double level) {
    return level <= 0.04045 ? level / 12.92 : std::pow((level + 0.055) / 1.055, 2.4);
}

double SrgbLevel(double light) {
    return light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
}

/// A picture that reaches the edges of the colour space.
TIEBitmap Vivid() {
    TIEBitmap bitmap(48, 32, ie24RGB);
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.SetPixels(x, y, PackRGB(x * 255 / 47, y * 255 / 31, (x * 7 + y * 5) % 256));
    }
    return bitmap;
}

} // namespace

TEST_F(Readers, ApplyTheProfileOfEveryFormatAsColourManagedReadersDo) {
    FSettings->EnableCMS = true;
    const auto power = [](double gamma) { return [=](double level) { return std::pow(level, gamma); }; };
    const struct {
        const char* Name;
        std::vector<std::array<double, 3>> Colorants;
        std::function<double(double)> Curve;
    } profiles[] = {
        {"srgb.icc", {{0.4361, 0.3851, 0.1431}, {0.2225, 0.7169, 0.0606}, {0.0139, 0.0971, 0.7141}}, SrgbCurve},
        {"prophoto.icc", {{0.7977, 0.1352, 0.0313}, {0.2880, 0.7119, 0.0001}, {0, 0, 0.8249}}, power(1.8)},
        {"p3.icc", {{0.5151, 0.2920, 0.1571}, {0.2412, 0.6922, 0.0666}, {-0.0011, 0.0419, 0.7841}}, SrgbCurve},
        {"adobe.icc", {{0.6097, 0.2053, 0.1492}, {0.3111, 0.6257, 0.0632}, {0.0195, 0.0609, 0.7446}}, power(2.2)},
    };
    for (const auto& profile : profiles)
        Write(profile.Name, DisplayProfile(profile.Colorants, profile.Curve));
    WriteSource(Vivid());
    QStringList files;
    QStringList jobs;
    for (const auto& profile : std::span(profiles).subspan(1)) {
        for (const char* extension : {"png", "webp", "jpg", "tif"}) {
            const QString name = QString(profile.Name).replace(".icc", ".") + extension;
            jobs << "source.pam -profile " + QString(profile.Name) + " -quality 95 -write " + name;
            files << name;
        }
    }
    Convert(jobs);
    // ImageMagick converts by the embedded profile when it is given another.
    QStringList converted;
    for (const QString& file : files)
        converted << file + " -profile srgb.icc";
    const std::vector<TIEBitmap> expected = ReadEachIndependently(converted);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const TIEBitmap ours = Load(files[i], Read(files[i]));
        ASSERT_EQ(ours.Width(), 48) << files[i].toStdString();
        EXPECT_LT(MeanDifference(ours, expected[i]), 2) << files[i].toStdString();
        TIOParamsVals asStored;
        asStored.IsNativePixelFormat = true;
        EXPECT_GT(MeanDifference(Load(files[i], Read(files[i]), asStored), expected[i]), 2)
            << files[i].toStdString() << " is no test";
    }

    // Gamma and primaries stand in for a profile. A gamma of 2.2 with the primaries of sRGB is how many writers say
    // sRGB, ImageMagick among them.
    Convert({"source.pam -define png:exclude-chunks=sRGB,cHRM,iCCP -set gamma 0.55556 -write gamma.png",
             "source.pam -write srgb.png"});
    TIEBitmap light = Vivid();
    for (int y = 0; y < light.Height(); ++y) {
        for (TRGB& color : std::span(light.ScanLine<TRGB>(y), size_t(light.Width()))) {
            for (uint8_t* sample : {&color.r, &color.g, &color.b})
                *sample = uint8_t(std::lround(SrgbLevel(std::pow(*sample / 255.0, 1.8)) * 255));
        }
    }
    EXPECT_LT(MeanDifference(Load("gamma.png", Read("gamma.png")), light), 2);
    EXPECT_EQ(MeanDifference(Load("srgb.png", Read("srgb.png")), Vivid()), 0);
}

TEST_F(Readers, ApplyTheCurveOfAGreyProfileAndKeepTheGrey) {
    FSettings->EnableCMS = true;
    Write("grey18.icc", GrayProfileBytes(1.8, "Grey of gamma 1.8"));
    WriteSource(Greys(48, 32), "grey.pgm");
    const struct {
        const char* Job;
        const char* File;
        int Tolerance; ///< Of each sample, or -1 where only the mean is near.
    } cases[] = {
        {"grey.pgm -profile grey18.icc -write grey.png", "grey.png", 0},
        {"grey.pgm -depth 16 -profile grey18.icc -write grey16.png", "grey16.png", 1},
        {"grey.pgm -profile grey18.icc -quality 98 -write grey.jpg", "grey.jpg", -1},
        {"grey.pgm -profile grey18.icc -write grey.tif", "grey.tif", 0},
        // A gamma alone stands for a grey profile, as it does for colours.
        {"grey.pgm -define png:exclude-chunks=sRGB,cHRM,iCCP -set gamma 0.55556 -write gamma.png", "gamma.png", 1},
    };
    QStringList jobs;
    for (const auto& test : cases)
        jobs << test.Job;
    Convert(jobs);
    TIEBitmap light = Greys(48, 32);
    for (int y = 0; y < light.Height(); ++y) {
        for (TRGB& color : std::span(light.ScanLine<TRGB>(y), size_t(light.Width())))
            color = GrayRGB(uint8_t(std::lround(SrgbLevel(std::pow(color.g / 255.0, 1.8)) * 255)));
    }
    for (const auto& test : cases) {
        TIOParamsVals params;
        const TIEBitmap ours = Load(test.File, Read(test.File), params);
        EXPECT_TRUE(ours.IsGrayScale()) << test.File;
        if (test.Tolerance < 0)
            EXPECT_LT(MeanDifference(ours, light), 1) << test.File;
        else
            EXPECT_TRUE(LooksLike(ours, light, test.Tolerance)) << test.File;
        EXPECT_TRUE(params.InputICCProfile.IsApplied()) << test.File;
    }
    EXPECT_EQ(std::lround(SrgbLevel(std::pow(128 / 255.0, 1.8)) * 255), 146);
}

TEST_F(Readers, ComposeTheFramesOfAnAnimatedWebpAsTheFormatSays) {
    WriteSource(WithAlpha(Photo(20, 16)), "a.pam");
    WriteSource(Poster(5, 14, 10), "b.pam");
    Convert({"a.pam -define webp:lossless=true -write a.webp", "b.pam -define webp:lossless=true -write b.webp",
             "a.pam -quality 90 -write c.webp"});
    const auto pictureOf = [&](const QString& name) {
        QByteArray chunks;
        const QByteArray file = Read(name);
        for (const TWebpChunk& chunk : WebpChunks(AsBytes(file))) {
            if (chunk.Name == "ALPH" || chunk.Name == "VP8 " || chunk.Name == "VP8L")
                chunks +=
                    TByteWriter().Text(chunk.Name).U32(uint32_t(chunk.Body.size())).Bytes(chunk.Body).Align(2).Take();
        }
        return chunks;
    };
    const auto u24 = [](TByteWriter& out, int value) { out.U16(uint16_t(value)).U8(uint8_t(value >> 16)); };
    // Left, top, the picture's size, whether it is blended, whether its area is cleared after it.
    const struct {
        const char* Picture;
        int Left, Top, Width, Height;
        bool Blends, Clears;
    } frames[] = {
        {"a.webp", 0, 0, 20, 16, true, true},
        {"b.webp", 10, 8, 14, 10, true, false},
        {"a.webp", 20, 14, 20, 16, true, false},
        {"c.webp", 4, 2, 20, 16, false, false},
    };
    TByteWriter body;
    body.Text("WEBP").Text("VP8X").U32(10).U8(0x12).Fill(3);
    u24(body, 40 - 1);
    u24(body, 30 - 1);
    body.Text("ANIM").U32(6).U32(0).U16(0);
    for (const auto& frame : frames) {
        const QByteArray picture = pictureOf(frame.Picture);
        body.Text("ANMF").U32(uint32_t(16 + picture.size()));
        u24(body, frame.Left / 2);
        u24(body, frame.Top / 2);
        u24(body, frame.Width - 1);
        u24(body, frame.Height - 1);
        u24(body, 100);
        body.U8(uint8_t((frame.Blends ? 0 : 2) | (frame.Clears ? 1 : 0))).Bytes(picture);
    }
    Write("anim.webp", TByteWriter().Text("RIFF").U32(uint32_t(body.Size())).Bytes(body.Data()).Take());
    Shell("/usr/bin/python3 -c 'from PIL import Image\n"
          "im = Image.open(\"anim.webp\")\n"
          "for i in range(im.n_frames):\n"
          "    im.seek(i)\n"
          "    im.convert(\"RGBA\").save(\"frame%d.png\" % i)'");
    const std::vector<TIEBitmap> expected =
        ReadEachIndependently({"frame0.png", "frame1.png", "frame2.png", "frame3.png"});
    const QByteArray file = Read("anim.webp");
    const std::unique_ptr<TPageReader> pages = WEBPOpenPages(AsBytes(file));
    ASSERT_EQ(pages->PageCount(), 4);
    for (const int page : {0, 1, 2, 3, 1}) {
        TIOParamsVals params;
        params.ImageIndex = page;
        TIEBitmap inOrder;
        pages->ReadPage(inOrder, params, FProgress, false);
        EXPECT_EQ(params.ImageCount, 4);
        EXPECT_TRUE(LooksLike(inOrder, expected[page], 1)) << page;
        EXPECT_TRUE(LooksLike(Load("anim.webp", file, params), expected[page], 1)) << page;
    }
}
