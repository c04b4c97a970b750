#include "base/InputFile.h"
#include "image/io/ViewerImages.h"
#include "tests/image/io/library/LibraryTest.h"

using ViewerSaving = TLibraryTest;

TEST_F(ViewerSaving, KeepsSoftTransparencyWhereTheFormatHoldsIt) {
    // At the size that icons are saved at.
    OpenViewerImage(IO, Convert("-size 64x64 radial-gradient:rgba(255,0,0,1)-rgba(0,0,255,0)", "soft.png"));
    const auto alphas = [](const QString& path) {
        return RunProgram("convert", {path, "-alpha", "extract", "-format",
                                      "%[fx:round(255*p{32,32})] "
                                      "%[fx:round(255*p{32,12})] %[fx:round(255*p{0,0})]",
                                      "info:"});
    };
    const QByteArray expected = alphas(Folder.Path("soft.png"));
    ASSERT_EQ(expected.split(' ').size(), 3);
    SaveViewerImage(IO, Folder.Path("a.ico"));
    EXPECT_EQ(alphas(Folder.Path("a.ico")), expected);
    SaveViewerImage(IO, Folder.Path("a.svg"));
    RunProgram("vips", {"copy", Folder.Path("a.svg"), Folder.Path("svg.png")});
    EXPECT_EQ(alphas(Folder.Path("svg.png")), expected);
    // An icon's colours of 32 bits, the fourth of them alpha.
    EXPECT_EQ(ReadFile(Folder.Path("a.ico")).mid(12, 2), QByteArray::fromHex("2000"));
}

TEST_F(ViewerSaving, PlacesAPictureWithoutAResolutionInPostScriptAtAPointAPixel) {
    const struct {
        const char* resolution;
        const char* box;
    } cases[] = {
        {"-units undefined", "%%BoundingBox: 0 0 64 48"},
        {"-units PixelsPerInch -density 144", "%%BoundingBox: 0 0 32 24"},
    };
    for (const auto& c : cases) {
        OpenViewerImage(IO, Convert(QString("-size 64x48 xc:teal %1").arg(c.resolution), "a.png"));
        SaveViewerImage(IO, Folder.Path("a.eps"));
        EXPECT_TRUE(ReadFile(Folder.Path("a.eps")).contains(c.box)) << c.resolution;
    }
}

TEST_F(ViewerSaving, FitsPagesLargerThanAnIconCanHoldIntoIt) {
    const QString tiff = Convert("-size 300x200 xc:red xc:blue", "large.tif");
    OpenViewerImage(IO, tiff);
    SaveViewerPages(tiff, IO, 0, false, Folder.Path("a.ico"));
    EXPECT_EQ(RunProgram("identify", {"-format", "%wx%h ", Folder.Path("a.ico")}), "256x170 256x170 ");
    EXPECT_EQ(PageLevels(Folder.Path("a.ico")), "255 0");
}

TEST_F(ViewerSaving, KeepsTheLevelsOfEveryPageOfDeepColourInATiff) {
    const QString tiff = Convert("-size 40x30 gradient:red-blue gradient:lime-black -depth 16", "deep.tif");
    const auto samples = [](const QString& path) {
        return RunProgram("convert", {path, "-depth", "16", "-append", "rgb:-"});
    };
    OpenViewerImage(IO, tiff);
    SaveViewerPages(tiff, IO, 0, false, Folder.Path("a.tif"));
    EXPECT_EQ(RunProgram("identify", {"-format", "%z ", Folder.Path("a.tif")}), "16 16 ");
    EXPECT_EQ(samples(Folder.Path("a.tif")), samples(tiff));
}

TEST_F(ViewerSaving, KeepsAThumbnailThatCannotBeReadAsItWasStored) {
    // Some cameras store a few bytes in the thumbnail's place; they cannot be decoded, and stay what they were.
    const QString photo = Convert("-size 64x48 xc:teal -quality 90", "photo.jpg");
    const QString placeholder = Folder.Write("placeholder.jpg", QByteArray::fromHex("ffd8ffdb0004000000000000ffd9"));
    RunProgram("exiftool", {"-q", "-overwrite_original", "-Make=Acme", "-ThumbnailImage<=" + placeholder, photo});
    OpenViewerImage(IO, photo);
    SaveViewerImage(IO, Folder.Path("saved.jpg"));
    EXPECT_EQ(RunProgram("exiftool", {"-b", "-ThumbnailImage", Folder.Path("saved.jpg")}), ReadFile(placeholder));
    EXPECT_EQ(RunProgram("exiftool", {"-s3", "-IFD1:Orientation#", Folder.Path("saved.jpg")}), "1\n");
}
