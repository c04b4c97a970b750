#include "image/codecs/tiff/Tiff.h"
#include "image/codecs/tiff/TiffTags.h"
#include "image/io/ViewerImages.h"
#include "image/io/pages/DocumentFiles.h"
#include "image/io/pages/PsdLayers.h"
#include "image/io/pages/TiffPages.h"
#include "tests/image/io/library/LibraryTest.h"

using PageFiles = TLibraryTest;
using TiffHandler = TLibraryTest;

TEST_F(PageFiles, HoldAllPagesOrTheSelectedOnes) {
    AddPages({0, 51, 102, 255});
    Pages.MultiSelectedImages = {3, 1};
    for (const QString name : {"a.TIFF", "a.gif", "a.dcx", "a.ico"}) {
        ASSERT_TRUE(Pages.SaveToFile(Folder.Path(name))) << Pages.LastError();
        EXPECT_EQ(PageLevels(Folder.Path(name)), "0 51 102 255") << name;
        ASSERT_TRUE(Pages.SaveToFile(Folder.Path(name), true));
        EXPECT_EQ(PageLevels(Folder.Path(name)), "255 51") << name;
    }
    EXPECT_EQ(Exif(Folder.Path("a.gif"), "AnimationIterations"), "Infinite");

    for (const QString name : {"a.pdf", "a.ps", "a.dcm"})
        ASSERT_TRUE(Pages.SaveToFile(Folder.Path(name), true)) << Pages.LastError();
    EXPECT_TRUE(RunProgram("pdfinfo", {Folder.Path("a.pdf")}).simplified().contains("Pages: 2 "));
    EXPECT_EQ(ReadFile(Folder.Path("a.ps")).count("%%Page:"), 2);
    EXPECT_TRUE(RunProgram("dcmdump", {"+P", "NumberOfFrames", Folder.Path("a.dcm")}).contains("[2]"));
}

TEST_F(PageFiles, OfAwkwardSizesAndDepthsAreWholeToOthers) {
    // Sixteen colours, in rows that are no whole number of bytes at one or four bits.
    const auto poster = [](int width, int height) {
        TIEBitmap bitmap(width, height, ie24RGB);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int index = (x * 7 + y * 3) % 16;
                bitmap.SetPixels(x, y, PackRGB(uint8_t(index * 17), uint8_t(255 - index * 13), uint8_t(index * 5)));
            }
        }
        return bitmap;
    };
    const std::pair<TIEBitmap, int> pages[] = {
        {poster(1, 1), 8}, {poster(3, 7).Converted(ie1g), 1}, {poster(1001, 13), 4}, {poster(9, 3), 4}};
    for (const auto& [bitmap, bits] : pages) {
        Pages.InsertImage(Pages.ImageCount(), bitmap);
        Pages.GetParams(Pages.ImageCount() - 1)->BitsPerSample = bits;
        Pages.GetParams(Pages.ImageCount() - 1)->SamplesPerPixel = 1;
    }
    for (const QString name : {"a.tif", "a.gif", "a.dcx"}) {
        const QString path = Folder.Path(name);
        ASSERT_TRUE(Pages.SaveToFile(path)) << name << ": " << Pages.LastError();
        EXPECT_EQ(RunProgram("identify", {"-regard-warnings", "-format", "%wx%h ", path}), "1x1 3x7 1001x13 9x3 ")
            << name;
        for (int page = 0; page < std::ssize(pages); ++page) {
            // ImageMagick turns the bits of a one-bit PCX page round, whatever its palette says.
            if (name == u"a.dcx" && pages[page].second == 1)
                continue;
            const TIEBitmap& bitmap = pages[page].first;
            QByteArray expected;
            for (int y = 0; y < bitmap.Height(); ++y) {
                for (int x = 0; x < bitmap.Width(); ++x) {
                    const TRGB color = bitmap.GetPixels(x, y);
                    expected += char(color.r);
                    expected += char(color.g);
                    expected += char(color.b);
                }
            }
            const QString one = QStringLiteral("%1[%2]").arg(path).arg(page);
            EXPECT_TRUE(RunProgram("convert", {one, "-depth", "8", "rgb:-"}) == expected) << name << " page " << page;
        }
    }
}

TEST_F(PageFiles, StayAsTheyWereWhenASaveFails) {
    AddPages({0, 51});
    const QString path = Folder.Write("a.dcm", "old");
    Pages.SetIEBitmap(1, TIEBitmap(40, 30, ie8g));
    EXPECT_FALSE(Pages.SaveToFile(path));
    EXPECT_EQ(Pages.LastError(), "DICOM saving: different images");
    Pages.SetIEBitmap(1, TIEBitmap(40, 30, ie8p));
    EXPECT_FALSE(Pages.SaveToFile(path));
    EXPECT_EQ(Pages.LastError(), "DICOM saving: unsupported pixel format");
    EXPECT_EQ(ReadFile(path), "old");

    EXPECT_FALSE(Pages.SaveToFile(Folder.Path("a.jpg")));
    Pages.OnProgress = [&](int) { Pages.Abort(); };
    for (const QString name : {"a.tif", "a.avi"}) {
        EXPECT_FALSE(Pages.SaveToFile(Folder.Write(name, "old")));
        EXPECT_EQ(ReadFile(Folder.Path(name)), "old");
    }
}

TEST_F(PageFiles, OfDocumentsGrowImageByImage) {
    TDocumentFiles files(IO);
    files.CreatePDFFile(Folder.Write("a.pdf", "old"));
    files.CreatePSFile(Folder.Path("a.ps"));
    EXPECT_FALSE(files.SaveToPDF());
    for (const int width : {20, 30, 40}) {
        IO.IEBitmap() = GradientImage(width, 10);
        EXPECT_TRUE(files.SaveToPDF() && files.SaveToPS());
    }
    EXPECT_EQ(ReadFile(Folder.Path("a.pdf")), "old");
    ASSERT_TRUE(files.ClosePDFFile() && files.ClosePSFile());
    EXPECT_FALSE(files.SaveToPS());
    EXPECT_EQ(Exif(Folder.Path("a.pdf"), "PageCount"), "3");
    EXPECT_EQ(FileFrameCount(Folder.Path("a.pdf")), 3);
}

TEST_F(PageFiles, OfGifHaveFramesReplacedAndDeleted) {
    const QString path = Convert("-size 8x8 -comment kept xc:gray(10) xc:gray(20) xc:gray(30)", "a.gif");
    IO.IEBitmap() = SolidImage(12, 8, GrayRGB(99));
    IO.Params.ImageIndex = 1;
    EXPECT_EQ(IO.ReplaceFileGIF(path), 3);
    EXPECT_EQ(PageLevels(path), "10 99 30");
    EXPECT_EQ(Exif(path, "ImageWidth"), "12");
    EXPECT_EQ(IO.DeleteFrameGIF(path, 0), 2);
    EXPECT_EQ(PageLevels(path), "99 30");
    EXPECT_EQ(ReadFile(path).count("kept"), 3);

    const QByteArray cut = ReadFile(path).chopped(4);
    EXPECT_EQ(IO.DeleteFrameGIF(path, 2), -1);
    EXPECT_EQ(IO.ReplaceFileGIF(Folder.Write("a.gif", cut)), -1);
    EXPECT_EQ(ReadFile(path), cut);
}

TEST_F(PageFiles, OfPhotoshopCarryTheLayersOfAView) {
    const QString path = Folder.Path("a.psd");
    TIELayers layers = {{SolidImage(3, 2, GrayRGB(200)), 1, 0},
                        {SolidImage(2, 2, BlackRGB), 2, 0, "Shade", 0.5},
                        {.Bitmap = GrayImage({{0}, {0}}), .PosX = 3, .IsMask = true},
                        {.Bitmap = SolidImage(4, 2, WhiteRGB), .Visible = false}};
    ASSERT_TRUE(SaveToFilePSD(IO, path, layers)) << IO.LastError();
    EXPECT_EQ(RunProgram("convert", {path + "[0]", "-crop", "3x1+1+0", "-depth", "8", "r:-"}).toHex(), "c864c8");

    IO.Params.PSD_LoadLayers = true;
    ASSERT_TRUE(LoadFromFilePSD(IO, path, layers));
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(Levels(layers[0].Bitmap.AlphaChannel()), TLevels(2, {0, 0, 0, 0}));
    EXPECT_EQ(layers[2].Name, "Shade");
    IO.Params.PSD_ReplaceLayers = false;
    ASSERT_TRUE(LoadFromFilePSD(IO, path, layers));
    EXPECT_EQ(layers.size(), 10u);
}

TEST_F(PageFiles, TakeMetadataWithoutRecoding) {
    const QString jpeg = Convert("rose:", "a.jpg");
    const QString tiff = Convert("-size 8x8 xc:gray(10) xc:gray(20)", "a.tif");
    const auto pixels = [&] { return RunProgram("identify", {"-format", "%#", jpeg}); };
    const QByteArray before = pixels();
    IO.Params.EXIF_HasEXIFData = true;
    IO.Params.EXIF_Artist = "Ada";
    IO.Params.IPTC_Info.WriteIPTCField(2, 90, QString("Brno"));
    ASSERT_TRUE(IO.InjectJpegEXIF(jpeg) && IO.InjectJpegIPTC(jpeg) && IO.InjectTIFFEXIF(tiff, 1));
    EXPECT_EQ(Exif(jpeg, "Artist") + Exif(jpeg, "City") + Exif(tiff, "IFD1:Artist"), "AdaBrnoAda");
    EXPECT_EQ(pixels(), before);
    EXPECT_FALSE(IO.InjectJpegIPTC(tiff));
    EXPECT_EQ(PageLevels(tiff), "10 20");
}

TEST_F(PageFiles, OfAViewersPictureAreAllSavedWithTheirDelays) {
    const QString gif = Convert("-delay 10 -size 40x30 xc:gray(0) -delay 20 xc:gray(51) -delay 30 xc:gray(102) "
                                "-delay 40 xc:gray(153) -loop 0",
                                "four.gif");
    OpenViewerImage(IO, gif);
    for (const QString name : {"a.tif", "a.gif", "a.webp", "a.pdf"}) {
        const QString path = Folder.Path(name);
        SaveViewerPages(gif, IO, 0, false, path);
        if (name == u"a.pdf") {
            EXPECT_TRUE(RunProgram("pdfinfo", {path}).simplified().contains("Pages: 4 "));
            continue;
        }
        // WebP is written lossily.
        const QList<QByteArray> levels = PageLevels(path).split(' ');
        ASSERT_EQ(levels.size(), 4) << name;
        for (int page = 0; page < 4; ++page)
            EXPECT_LE(std::abs(levels[page].toInt() - page * 51), name == u"a.webp" ? 2 : 0) << name;
        if (name != u"a.tif") {
            EXPECT_EQ(RunProgram("identify", {"-format", "%T ", path}), "10 20 30 40 ") << name;
        }
    }
}

TEST_F(PageFiles, OfATiffAreNumberedAsTheNewFileHoldsThem) {
    const QString tiff = Convert("-size 8x8 xc:gray(10) xc:gray(20) xc:gray(30)", "three.tif");
    const auto numbers = [](const QString& path) {
        return QString(RunProgram("tiffinfo", {path})).split(u'\n').filter("Page Number").join(u'|').remove(u' ');
    };
    ASSERT_EQ(numbers(tiff), "PageNumber:0-3|PageNumber:1-3|PageNumber:2-3");
    OpenViewerImage(IO, tiff);
    SaveViewerImage(IO, Folder.Path("one.tif"));
    EXPECT_EQ(numbers(Folder.Path("one.tif")), "");
    SaveViewerPages(tiff, IO, 0, false, Folder.Path("all.tif"));
    EXPECT_EQ(numbers(Folder.Path("all.tif")), numbers(tiff));
    const int first[] = {0};
    const QString shorter = Folder.Write("shorter.tif", TIFFDeletePages(AsBytes(ReadFile(tiff)), first));
    EXPECT_EQ(numbers(shorter), "PageNumber:0-2|PageNumber:1-2");
    EXPECT_EQ(PageLevels(shorter), "20 30");
}

TEST_F(TiffHandler, RearrangesPagesOfEitherByteOrder) {
    for (const QString order : {"lsb", "msb"}) {
        TIETIFFHandler file;
        ASSERT_TRUE(file.ReadFile(Convert("-size 40x30 xc:gray(10) xc:gray(20) xc:gray(30) -depth 8 -compress lzw "
                                          "-define tiff:rows-per-strip=7 -define tiff:endian=" +
                                              order,
                                          "a.tif")));
        EXPECT_EQ(file.LittleEndian(), order == u"lsb");
        file.DeletePage(0);
        file.ExchangePage(0, 1);
        EXPECT_TRUE(InsertPageAsFile(file, Convert("-size 9x9 xc:gray(40) -depth 8", "b.png"), 1));
        EXPECT_TRUE(file.InsertTIFFFile(
            Convert("-size 40x30 xc:gray(50) -depth 8 -define tiff:tile-geometry=16x16", "c.tif"), 9));
        file.MovePage(3, 0);
        file.WriteFile(Folder.Path("a.tif"));
        EXPECT_EQ(PageLevels(Folder.Path("a.tif")), "50 30 40 20") << order;
        file.WriteFile(Folder.Path("a.tif"), 2);
        EXPECT_EQ(PageLevels(Folder.Path("a.tif")), "40");
        EXPECT_EQ(file.InsertTIFFFile(Convert("rose: -depth 16 -define tiff:endian=lsb", "d.tif"), 0), order == u"lsb");
    }
}

TEST_F(TiffHandler, EditsTags) {
    const QString path = Convert("rose: -define tiff:endian=msb", "a.tif");
    RunProgram("exiftool", {"-overwrite_original", "-FNumber=4", path});
    TIETIFFHandler source(AsBytes(ReadFile(path)));
    TIETIFFHandler file(AsBytes(ReadFile(Convert("rose: -define tiff:endian=msb", "b.tif"))));
    file.CopyTag(0, source.FindTag(0, Tiff::ExifIFD), source, 0);
    file.SetValue(0, Tiff::XResolution, ttRational, 2.5);
    file.SetValue(0, Tiff::Software, ttAscii, "Ours");
    file.ChangeTagCode(0, file.FindTag(0, Tiff::Software), Tiff::PageName);
    file.WriteFile(path);
    EXPECT_EQ(Exif(path, "FNumber") + Exif(path, "XResolution") + Exif(path, "PageName"), "4.02.5Ours");

    const int resolution = file.FindTag(0, Tiff::XResolution);
    EXPECT_EQ(ToByteArray(file.GetValueRAW(0, resolution)).toHex(), "000061a800002710");
    EXPECT_EQ(file.GetValue(0, resolution), 2.5);
    EXPECT_EQ(file.GetValue(0, file.FindTag(0, Tiff::BitsPerSample), 2), 8);
    EXPECT_EQ(file.GetTagDescription(0, resolution), "XResolution");
    EXPECT_EQ(file.GetTagDescription(7, 0), "Unknown");
    file.SaveTagToFile(0, file.FindTag(0, Tiff::StripOffsets), Folder.Path("strips"));
    EXPECT_EQ(ReadFile(Folder.Path("strips")), RunProgram("convert", {"rose:", "rgb:-"}));
}

TEST_F(TiffHandler, RefusesADirectoryThatMultipliesItself) {
    constexpr int Entries = 3000;
    TByteWriter bomb;
    bomb.Text("II").U16(42).U32(8).U16(Entries);
    for (int i = 0; i < Entries; ++i)
        bomb.U16(Tiff::ExifIFD).U16(uint16_t(ttLong)).U32(1).U32(8);
    EXPECT_FALSE(TIETIFFHandler().ReadStream(AsBytes(bomb.U32(0).Data())));
}
