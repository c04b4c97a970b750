#include "base/InputFile.h"
#include "base/MappedFile.h"
#include "base/ZipWriter.h"
#include "image/io/FileFormats.h"
#include "image/io/FormatDetection.h"
#include "image/io/ImageText.h"
#include "image/io/MultiImageIO.h"
#include "image/io/PackedDib.h"
#include "image/io/ViewerImages.h"
#include "image/io/vector/Annotations.h"
#include "tests/image/core/Bitmaps.h"
#include "tests/support/Fixtures.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class ImageIO : public testing::Test {
protected:
    /// Has ImageMagick write a file with one grey page for each level.
    QString Pages(const QString& name, const std::vector<int>& levels, const QStringList& options = {}) {
        QStringList arguments = {"-size", "40x30"};
        for (const int level : levels)
            arguments << QString("xc:rgb(%1,%1,%1)").arg(level);
        RunProgram("convert", arguments + QStringList{"-depth", "8"} + options + QStringList{Folder.Path(name)});
        return Folder.Path(name);
    }

    /// The level of each page's first pixel, as ImageMagick reads it.
    static QByteArray PageLevels(const QString& path) {
        return RunProgram("identify", {"-regard-warnings", "-format", "%[fx:round(255*p{0,0}.r)] ", path}).trimmed();
    }

    static std::vector<int> PageLevels(TDavadOvMIO& pages) {
        std::vector<int> levels;
        TIEBitmap page;
        for (int i = 0; i < pages.ImageCount(); ++i)
            levels.push_back(pages.CopyToIEBitmap(i, page) ? page.GetPixels(0, 0).r : -1);
        return levels;
    }

    int Level() { return IO.IEBitmap().GetPixels(0, 0).r; }

    TScratchFolder Folder;
    TDavadOvIO IO;
};

} // namespace

TEST(FileFormats, AreFoundByExtensionInTheOrderRegistered) {
    EXPECT_EQ(FileTypeOfName("/a.b/photo.JPE"), ioJPEG);
    EXPECT_EQ(FindFileFormatInfoByExt(""), nullptr);
    EXPECT_EQ(FileFormatExtensionList(ioBMP), "*.bmp;*.dib;*.rle");
    EXPECT_TRUE(IsKnownImageFile("hand.cur"));
    EXPECT_TRUE(IsKnownImageFile("a.MPG", true) && !IsKnownImageFile("a.MPG"));
    EXPECT_EQ(FileTypeOfExtension("wmv"), ioWMV);
    EXPECT_EQ(FileFormatExtension(ioTIFF, FileFormatExtCount(ioTIFF) - 1), "XIF");
    EXPECT_FALSE(SupportedExtensionsFilter(false, true).contains("*.cur"));

    constexpr TIOFileType Added = ioFirstPlugin + 77;
    RegisterFileFormat({Added, "Added", "ABC;TIF"});
    EXPECT_EQ(FindFileFormatInfoByExt(".abc")->SuitableExtension, "ABC");
    EXPECT_EQ(FileTypeOfName("scan.tif"), ioTIFF);
    UnregisterFileFormat(Added);
    EXPECT_EQ(FindFileFormatInfo(Added), nullptr);
}

TEST_F(ImageIO, DetectsWhatOthersWrite) {
    const std::pair<const char*, TIOFileType> cases[] = {
        {"tif", ioTIFF}, {"gif", ioGIF}, {"jpg", ioJPEG}, {"pcx", ioPCX}, {"bmp", ioBMP},
        {"ico", ioICO},  {"png", ioPNG}, {"tga", ioTGA},  {"ppm", ioPXM}, {"jp2", ioJP2},
        {"j2k", ioJ2K},  {"dcx", ioDCX}, {"psd", ioPSD}};
    for (const auto& [extension, type] : cases) {
        const QString path = Pages(QString("a.") + extension, {90});
        EXPECT_EQ(DetectFileFormat(path, true), type) << extension;
        ASSERT_TRUE(IO.ParamsFromFile(path)) << extension << ": " << IO.LastError();
        EXPECT_EQ(QSize(IO.Params.Width, IO.Params.Height), QSize(40, 30)) << extension;
        EXPECT_TRUE(IO.IEBitmap().IsEmpty());
    }
    for (const char* text : {"", "B", "Plain words are no image at all, however long they go on."})
        EXPECT_EQ(DetectImageFormat(AsBytes(text)), ioUnknown);
}

TEST_F(ImageIO, GoesByTheExtensionUnlessAskedAndKeepsTheImageOnFailure) {
    ASSERT_TRUE(IO.LoadFromFile(Pages("good.bmp", {10})));
    const QString misnamed = Folder.Write("misnamed.png", ReadFile(Pages("a.gif", {90})));
    EXPECT_EQ(DetectFileFormat(misnamed, true), ioUnknown);
    for (const QString& path : {misnamed, Folder.Path("missing.png"), Folder.Write("empty.png", {}), QString()}) {
        EXPECT_FALSE(IO.LoadFromFile(path));
        EXPECT_TRUE(IO.Aborting());
        EXPECT_NE(IO.LastError(), "");
        EXPECT_EQ(Level(), 10);
        EXPECT_EQ(IO.Params.FileType, ioBMP);
    }
    EXPECT_TRUE(IO.LoadFromFile(misnamed, ioByExtensionThenContent));
    EXPECT_FALSE(IO.Aborting());
    EXPECT_EQ(Level(), 90);
    EXPECT_EQ(FileTypeStr(IO.Params), "CompuServe Bitmap (GIF)");
    EXPECT_EQ(IO.Params.DpiX, 300);
}

TEST_F(ImageIO, ReportsProgressAndCanBeStopped) {
    const QString path = Pages("a.bmp", {10});
    std::vector<int> reports;
    IO.OnProgress = [&](int percent) { reports.push_back(percent); };
    IO.OnFinishWork = [&] { reports.push_back(101); };
    ASSERT_TRUE(IO.LoadFromFile(path));
    EXPECT_TRUE(reports.size() > 2 && std::ranges::is_sorted(reports) && reports.back() == 101);

    IO.OnProgress = [&](int) { IO.Abort(); };
    EXPECT_FALSE(IO.LoadFromFile(path));
}

TEST_F(ImageIO, LeavesTheFileAloneWhenASaveFails) {
    for (const char* name : {"old.png", "old.xyz", "old.cur"}) {
        EXPECT_FALSE(IO.SaveToFile(Folder.Write(name, "old")));
        EXPECT_EQ(ReadFile(Folder.Path(name)), "old");
        IO.IEBitmap() = GradientImage(5, 4);
    }
    EXPECT_FALSE(IO.SaveToFile(Folder.Path("no/folder.png")));
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

    ASSERT_TRUE(IO.SaveToFile(Folder.Path("a.WIN")));
    EXPECT_EQ(DetectFileFormat(Folder.Path("a.WIN"), false), ioTGA);
}

TEST_F(ImageIO, RefusesFilesOfLayersAndVectorObjectsWithAReason) {
    // Their layout belongs to another program's view and is not published.
    IO.IEBitmap() = GradientImage(5, 4);
    for (const char* name : {"a.iev", "a.lyr", "a.all"}) {
        EXPECT_FALSE(IO.SaveToFile(Folder.Write(name, "old"))) << name;
        EXPECT_EQ(IO.LastError(), "Images cannot be saved in this format.") << name;
        EXPECT_FALSE(IO.LoadFromFile(Folder.Path(name))) << name;
        EXPECT_EQ(IO.LastError(), "The image is not in a format that can be read.") << name;
        EXPECT_EQ(ReadFile(Folder.Path(name)), "old");
    }
}

TEST_F(ImageIO, ReadsImagesThatFollowEachOtherInAStream) {
    const TIOFileType types[] = {ioTIFF, ioJPEG, ioPCX, ioPNG};
    TByteWriter stream;
    IO.StreamHeaders = true;
    for (const TIOFileType type : types) {
        IO.IEBitmap() = SolidImage(8, 8, GrayRGB(uint8_t(type * 20)));
        ASSERT_TRUE(IO.SaveToStream(stream, type));
    }
    TByteReader in(AsBytes(stream.Data()));
    for (const TIOFileType type : types) {
        ASSERT_TRUE(IO.LoadFromStream(in)) << IO.LastError();
        EXPECT_EQ(IO.Params.FileType, type);
        EXPECT_NEAR(Level(), type * 20, 1);
    }
    EXPECT_TRUE(in.AtEnd());
}

TEST_F(ImageIO, SeeksBetweenPages) {
    const QString path = Pages("a.tif", {10, 20, 30});
    EXPECT_EQ(FileFrameCount(path), 3);
    ASSERT_TRUE(IO.LoadFromFile(path));
    const std::pair<TIEIOSeekDestination, int> steps[] = {
        {ieioSeekPrior, 0}, {ieioSeekLast, 2}, {ieioSeekNext, 2}, {ieioSeekPrior, 1}, {ieioSeekFirst, 0}};
    for (const auto& [destination, page] : steps) {
        EXPECT_EQ(IO.Seek(destination), page);
        EXPECT_EQ(Level(), 10 * (page + 1));
    }
}

TEST_F(ImageIO, MakesPixelsSquareWhenAsked) {
    IO.AutoAdjustDPI = true;
    ASSERT_TRUE(IO.LoadFromFile(Pages("fax.tif", {10}, {"-units", "PixelsPerInch", "-density", "200x100"})));
    EXPECT_EQ(QSize(IO.IEBitmap().Width(), IO.IEBitmap().Height()), QSize(40, 60));
    EXPECT_EQ(IO.Params.DpiY, 200);
}

TEST_F(ImageIO, InsertsAndReplacesPages) {
    IO.IEBitmap() = SolidImage(40, 30, GrayRGB(99));
    IO.Params.ImageIndex = 1;
    for (const auto& [name, insert] : {std::pair("a.tif", &TDavadOvIO::InsertToFileTIFF),
                                       {"a.gif", &TDavadOvIO::InsertToFileGIF},
                                       {"a.dcx", &TDavadOvIO::InsertToFileDCX}}) {
        const QString path = Pages(name, {10, 20});
        EXPECT_EQ((IO.*insert)(path), 3) << name << ": " << IO.LastError();
        EXPECT_EQ(PageLevels(path), "10 99 20") << name;
    }
    IO.Params.ImageIndex = 0;
    EXPECT_EQ(IO.ReplaceFileTIFF(Folder.Path("a.tif")), 3);
    EXPECT_EQ(PageLevels(Folder.Path("a.tif")), "99 99 20");
    EXPECT_EQ(IO.ReplaceFileTIFF(Pages("one.tif", {10})), 1);
    EXPECT_EQ(IO.InsertToFileTIFF(Pages("a.png", {10})), -1);
    EXPECT_EQ(PageLevels(Folder.Path("a.png")), "10");
}

TEST_F(ImageIO, WritesText) {
    IO.IEBitmap() = GrayImage({{0, 128, 255}});
    EXPECT_EQ(SaveToText(IO, ioUnknown, ietfASCIIArt), "W+ \r\n");
    IO.Params.FileName = "/pictures/dot.wbmp";
    EXPECT_EQ(SaveToText(IO, ioWBMP, ietfPascal),
              "const\r\n  dot_wbmp_Size = 5;\r\n  dot_wbmp : array [0..dot_wbmp_Size - 1] of byte = (\r\n    "
              "$00,$00,$03,$01,$60);\r\n");

    TDavadOvIO reader;
    ASSERT_TRUE(LoadFromText(reader, SaveToText(IO, ioPNG, ietfBase64), ietfBase64));
    EXPECT_EQ(Levels(reader.IEBitmap()), Levels(IO.IEBitmap()));
    EXPECT_THROW(LoadFromText(reader, "0x00", ietfHex), EError);
}

/// A picture in which every level of alpha lies over colours that vary.
TIEBitmap Translucent() {
    TIEBitmap bitmap = GradientImage(32, 16);
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.SetAlpha(x, y, uint8_t(x + 32 * (y % 8)));
    }
    return bitmap;
}

/// How ImageMagick reads a file, as the alpha of each pixel and its colour over black.
std::vector<TRGBA> ReadByImageMagick(const QString& path) {
    const QByteArray rgba = RunProgram("convert", {path + "[0]", "-alpha", "on", "-depth", "8", "rgba:-"});
    std::vector<TRGBA> pixels(size_t(rgba.size()) / 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = {uint8_t(rgba[4 * i + 2]), uint8_t(rgba[4 * i + 1]), uint8_t(rgba[4 * i]),
                     uint8_t(rgba[4 * i + 3])};
    return pixels;
}

TEST_F(ImageIO, ViewerKeepsTransparencyWhereTheFormatCanHoldIt) {
    enum TKept { Levels, Holes, Flattened };
    const struct {
        const char* Name;
        TKept Kept;
        int ColorTolerance;
        bool IsAssociated = false;
    } cases[] = {
        {"a.png", Levels, 0},    {"a.tif", Levels, 0},  {"b.tif", Levels, 2, true}, {"a.webp", Levels, 32},
        {"a.psd", Levels, 2},    {"a.tga", Levels, 0},  {"a.xcf", Levels, 0},       {"a.jp2", Levels, 1},
        {"a.j2k", Levels, 1},    {"a.gif", Holes, 255}, {"a.jpg", Flattened, 32},   {"a.bmp", Flattened, 1},
        {"a.pcx", Flattened, 1},
    };
    const TIEBitmap source = Translucent();
    for (const auto& c : cases) {
        IO.IEBitmap() = source;
        IO.Params = {};
        IO.Params.TIFF_AssociatedAlpha = c.IsAssociated;
        const QString path = Folder.Path(c.Name);
        ASSERT_NO_THROW(SaveViewerImage(IO, path)) << c.Name;

        TDavadOvIO back;
        ASSERT_TRUE(back.LoadFromFile(path)) << c.Name << ": " << back.LastError();
        const TIEBitmap& read = back.IEBitmap();
        const std::vector<TRGBA> independent = ReadByImageMagick(path);
        ASSERT_EQ(std::ssize(independent), int64_t(source.Width()) * source.Height()) << c.Name;
        for (int y = 0; y < source.Height(); ++y) {
            for (int x = 0; x < source.Width(); ++x) {
                const uint8_t alpha = source.GetAlpha(x, y);
                const uint8_t expected = c.Kept == Levels ? alpha : c.Kept == Holes ? (alpha < 128 ? 0 : 255) : 255;
                const TRGBA other = independent[size_t(y) * source.Width() + x];
                ASSERT_EQ(IO.IEBitmap().GetAlpha(x, y), alpha) << c.Name << ": the view changed";
                ASSERT_NEAR(read.GetAlpha(x, y), expected, 1) << c.Name << " at " << x << ", " << y;
                ASSERT_NEAR(other.a, expected, 1) << c.Name << " by ImageMagick at " << x << ", " << y;
                // What is nearly transparent keeps little of its colour.
                if (alpha < 64 && c.Kept != Flattened)
                    continue;
                TRGB color = source.GetPixels(x, y);
                if (c.Kept == Flattened)
                    color = PackRGB((color.r * alpha + 255 * (255 - alpha) + 127) / 255,
                                    (color.g * alpha + 255 * (255 - alpha) + 127) / 255,
                                    (color.b * alpha + 255 * (255 - alpha) + 127) / 255);
                for (const auto& [ours, theirs, wanted] : {std::tuple{read.GetPixels(x, y).r, other.r, color.r},
                                                           {read.GetPixels(x, y).g, other.g, color.g},
                                                           {read.GetPixels(x, y).b, other.b, color.b}}) {
                    ASSERT_NEAR(ours, wanted, c.ColorTolerance) << c.Name << " at " << x << ", " << y;
                    ASSERT_NEAR(theirs, wanted, c.ColorTolerance) << c.Name << " by ImageMagick at " << x << ", " << y;
                }
            }
        }
    }
    EXPECT_THROW(SaveViewerImage(IO, Folder.Path("a.xyz")), EError);
}

TEST_F(ImageIO, ViewerSavesEncapsulatedPostScriptAtThePicturesSizeAndPostScriptOnTheSheet) {
    IO.IEBitmap() = GradientImage(100, 50);
    IO.Params.SetDpi(144, 144);
    const std::pair<const char*, const char*> cases[] = {{"a.eps", "%!PS-Adobe-3.0 EPSF-3.0"},
                                                         {"a.ps", "%!PS-Adobe-3.0"}};
    for (const auto& [name, firstLine] : cases) {
        SaveViewerImage(IO, Folder.Path(name));
        const QByteArray text = ReadFile(Folder.Path(name));
        EXPECT_EQ(text.left(text.indexOf("\r\n")), firstLine) << name;
    }
    EXPECT_TRUE(ReadFile(Folder.Path("a.eps")).contains("%%BoundingBox: 0 0 50 25\r\n"));
    EXPECT_TRUE(ReadFile(Folder.Path("a.ps")).contains("%%BoundingBox: 0 0 595 842\r\n"));
    // Ghostscript draws the encapsulated picture at its box, with the picture's corner colours.
    const QByteArray drawn = RunProgram("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r144",
                                               "-sDEVICE=ppmraw", "-sOutputFile=-", Folder.Path("a.eps")});
    EXPECT_TRUE(drawn.contains("\n100 50\n")) << drawn.left(60).toStdString();
}

TEST_F(ImageIO, SavesThePortableKindThatTheExtensionNames) {
    const struct {
        const char* Name;
        TIEPixelFormat Source;
        const char* Magic;
        const char* Kind;
    } cases[] = {
        {"a.pbm", ie24RGB, "P4", "PBM 1"},  {"a.pgm", ie24RGB, "P5", "PGM 8"}, {"b.pgm", ie8p, "P5", "PGM 8"},
        {"c.pgm", ie48RGB, "P5", "PGM 16"}, {"a.ppm", ie8g, "P6", "PPM 8"},    {"b.ppm", ie1g, "P6", "PPM 8"},
        {"a.pxm", ie24RGB, "P6", "PPM 8"},
    };
    for (const auto& c : cases) {
        IO.IEBitmap() = GradientImage(16, 8).Converted(c.Source);
        ASSERT_TRUE(IO.SaveToFile(Folder.Path(c.Name))) << c.Name;
        EXPECT_EQ(ReadFile(Folder.Path(c.Name)).left(2), c.Magic) << c.Name;
        EXPECT_EQ(RunProgram("identify", {"-format", "%m %z", Folder.Path(c.Name)}), c.Kind) << c.Name;
    }
}

TEST_F(ImageIO, ViewerSavesAPaletteAsItsColoursWhereTheFormatHasNone) {
    for (const char* name : {"a.wdp", "a.dcm"}) {
        IO.IEBitmap() = GradientImage(16, 8).Converted(ie8p);
        const TRGB corner = IO.IEBitmap().GetPixels(15, 7);
        ASSERT_NO_THROW(SaveViewerImage(IO, Folder.Path(name))) << name;
        TDavadOvIO back;
        ASSERT_TRUE(back.LoadFromFile(Folder.Path(name))) << name;
        EXPECT_EQ(back.IEBitmap().Width(), 16) << name;
        EXPECT_EQ(back.IEBitmap().Height(), 8) << name;
        // A DICOM picture is shown spread over the range of its samples; HD Photo codes with a little loss.
        if (QString(name).endsWith(".wdp")) {
            const TRGB read = back.IEBitmap().GetPixels(15, 7);
            EXPECT_NEAR(read.r, corner.r, 4);
            EXPECT_NEAR(read.g, corner.g, 4);
            EXPECT_NEAR(read.b, corner.b, 4);
        }
    }
}

TEST_F(ImageIO, ViewerKeepsGreyAndPalettesAsTheyAreStored) {
    TSettingsGuard settings;
    ApplyViewerImageSettings();
    const std::tuple<const char*, QStringList, TIEPixelFormat> cases[] = {
        {"grey.png", {}, ie8g},
        {"grey.tif", {}, ie8g},
        {"grey.jpg", {}, ie8g},
        {"grey.pgm", {}, ie8g},
        {"grey.png", {"-define", "png:bit-depth=16"}, ie16g},
        {"grey.tif", {"-depth", "16"}, ie16g},
        {"grey.gif", {}, ie8p},
        {"palette.png", {"-type", "Palette", "-define", "png:color-type=3"}, ie8p},
    };
    for (const auto& [name, options, format] : cases) {
        OpenViewerImage(IO, Pages(name, {128}, QStringList{"-type", "Grayscale"} + options));
        EXPECT_EQ(IO.IEBitmap().PixelFormat(), format) << name << options.join(u' ');
        EXPECT_EQ(Level(), 128) << name;
    }
}

TEST_F(ImageIO, ViewerShowsThePreviewOfAnIWorkPackage) {
    const auto package = [&](const QString& entry) {
        TZipWriter zip;
        zip.Add(entry, ReadFile(Pages("a.jpg", {128})));
        return Folder.Write("talk.KEY", zip.Finish());
    };
    OpenViewerImage(IO, package("QuickLook/Thumbnail.jpg"));
    EXPECT_EQ(Level(), 128);
    EXPECT_THROW(OpenViewerImage(IO, package("other.jpg")), EError);
}

TEST_F(ImageIO, MapsAFileOncePerLoad) {
    TZipWriter zip;
    zip.Add("QuickLook/Thumbnail.jpg", ReadFile(Pages("a.jpg", {128})));
    const QString package = Folder.Write("talk.pages", zip.Finish());
    const QString misnamed = Folder.Write("misnamed.png", ReadFile(Pages("a.gif", {90})));
    const QString png = Pages("a.png", {60});
    const std::tuple<QString, std::function<void()>> cases[] = {
        {"viewer, PNG", [&] { OpenViewerImage(IO, png); }},
        {"viewer, iWork package", [&] { OpenViewerImage(IO, package); }},
        {"misnamed, found by content", [&] { EXPECT_TRUE(IO.LoadFromFile(misnamed, ioByExtensionThenContent)); }},
    };
    for (const auto& [name, load] : cases) {
        const int before = TMappedFile::MappingCount();
        load();
        EXPECT_EQ(TMappedFile::MappingCount() - before, 1) << name;
    }
}

TEST_F(ImageIO, DrawsAnnotations) {
    const TRGB yellow = PackRGB(255, 255, 0);
    TIEImagingAnnot annotations;
    annotations.Objects = {
        {{.uType = TImagingMark::FilledRectangle,
          .lrBounds = {0, 0, 10, 10},
          .rgbColor1 = yellow,
          .bHighlighting = true}},
        {{.uType = TImagingMark::Freehand, .lrBounds = {10, 5, 10, 1}, .uLineSize = 3}, QPolygon({{2, 0}, {9, 0}})},
        {{.uType = TImagingMark::Image, .lrBounds = {20, 0, 10, 10}}, {}, {}, CreateDIB(GrayImage({{77}}))},
        {{.uType = TImagingMark::Image, .lrBounds = {20, 0, 10, 10}}, {}, {}, "damaged"},
        {{.uType = TImagingMark::Note, .lrBounds = {0, 10, 30, 20}, .rgbColor1 = WhiteRGB, .FontHeight = -120},
         {},
         "HH"},
    };
    TIEBitmap page = SolidImage(30, 30, GrayRGB(200));
    DrawToBitmap(annotations, page, false);
    EXPECT_EQ(page.GetPixels(5, 5), PackRGB(200, 200, 0));
    EXPECT_EQ(page.GetPixels(15, 5), BlackRGB);
    EXPECT_EQ(page.GetPixels(25, 5), GrayRGB(77));
    EXPECT_EQ(page.GetPixels(29, 29), WhiteRGB);
    EXPECT_FALSE(TIEBitmap(page, {0, 10, 30, 20}).Full());
}

TEST_F(ImageIO, ListsPagesBeforeTheSelectedOneAndOutlivesTheFile) {
    TDavadOvMIO pages;
    ASSERT_TRUE(pages.LoadFromFiles(Pages("a.png", {1}) + " | " + Pages("b.dcx", {2, 3}) + "|", false));
    pages.SelectedImage = 1;
    ASSERT_TRUE(pages.LoadFromFile(Pages("c.tif", {10, 20, 30}, {"-compress", "LZW"})));
    Folder.Write("c.tif", {});
    EXPECT_EQ(PageLevels(pages), (std::vector{1, 10, 20, 30, 2, 3}));
    EXPECT_EQ(pages.ImageCaption(4), "b.dcx");
    EXPECT_EQ(pages.GetParams(3)->ImageIndex, 3);
    EXPECT_EQ(pages.GetParams(6), nullptr);

    pages.InsertImage(2, SolidImage(1, 1, GrayRGB(15)));
    EXPECT_EQ(pages.GetParams(2)->TIFF_Compression, ioTIFF_LZW);
    pages.MoveImages({0, 2}, 4);
    pages.MoveImage(0, 1);
    pages.DeleteImage(5);
    EXPECT_EQ(PageLevels(pages), (std::vector{20, 10, 1, 15, 30, 3}));
    EXPECT_EQ(pages.GetParams(2)->FileType, ioPNG);
}

TEST_F(ImageIO, ComposesAnimationFramesInAnyOrder) {
    const QString path = Folder.Path("a.gif");
    RunProgram("convert", {"-size",
                           "4x1",
                           "-delay",
                           "0",
                           "xc:rgb(10,10,10)",
                           "-size",
                           "1x1",
                           "-dispose",
                           "Previous",
                           "-delay",
                           "20",
                           "-page",
                           "+1+0",
                           "xc:rgb(20,20,20)",
                           "-delay",
                           "0",
                           "-page",
                           "+2+0",
                           "xc:rgb(30,30,30)",
                           "-page",
                           "+3+0",
                           "xc:white",
                           path});
    const TLevels frames = {{10, 10, 10, 10}, {10, 20, 10, 10}, {10, 10, 30, 10}, {10, 10, 10, 255}};
    TDavadOvMIO pages;
    ASSERT_TRUE(pages.LoadFromFile(path));
    for (const int index : {0, 1, 2, 3, 3, 1, 3, 0}) {
        TIEBitmap frame;
        ASSERT_TRUE(pages.CopyToIEBitmap(index, frame));
        EXPECT_EQ(Levels(frame)[0], frames[size_t(index)]) << index;
        EXPECT_EQ(pages.ImageDelayTime(index), index == 0 ? 100 : 200);
    }
}
