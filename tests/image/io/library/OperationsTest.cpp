#include "tests/image/io/library/LibraryTest.h"

using Operations = TLibraryTest;

TEST_F(Operations, OfOneFormatIgnoreTheNameOfTheFile) {
    const QString path = Folder.Path("a.avi");
    IO.IEBitmap() = SolidImage(8, 8, GrayRGB(77));
    ASSERT_TRUE(IO.SaveToFilePNG(path));
    EXPECT_EQ(Exif(path, "FileType"), "PNG");
    EXPECT_FALSE(IO.LoadFromFileJpeg(path));
    EXPECT_EQ(IO.LoadFromFileGIF(path), -1);
    EXPECT_TRUE(IO.LoadFromFilePNG(path));

    AddPages({10, 20, 30});
    ASSERT_TRUE(Pages.SaveToFileTIFF(path));
    EXPECT_EQ(IO.LoadFromFileTIFF(path), 3);
    EXPECT_EQ(FileFrameCount(path, ioTIFF), 3);
    TByteWriter animation;
    ASSERT_TRUE(Pages.SaveToStreamGIF(animation));
    TByteReader in(AsBytes(animation.Data()));
    ASSERT_TRUE(Pages.LoadFromStreamGIF(in));
    EXPECT_EQ(Pages.ImageCount(), 6);
}

TEST_F(Operations, RefuseWhatTheirFormatHasNoPlaceFor) {
    TByteWriter out;
    IO.IEBitmap() = GradientImage(4, 4).Converted(ie8p);
    EXPECT_FALSE(IO.SaveToStreamDICOM(out));
    EXPECT_EQ(IO.LastError(), "DICOM saving: unsupported pixel format");

    ASSERT_TRUE(IO.SaveToStreamTIFF(out));
    IO.StreamHeaders = true;
    EXPECT_FALSE(IO.LoadFromBuffer(AsBytes(out.Data())));
}

TEST_F(Operations, TurnOnlyTheFormatsUprightThatAreAskedFor) {
    IO.Params.EnableAdjustOrientation = true;
    IO.Params.JPEG_EnableAdjustOrientation = false;
    for (const auto& [name, width] : {std::pair("a.jpg", 8), {"a.tif", 4}}) {
        const QString path = Convert("-size 8x4 xc:red", name);
        RunProgram("exiftool", {"-Orientation#=6", path});
        ASSERT_TRUE(IO.LoadFromFile(path));
        EXPECT_EQ(IO.IEBitmap().Width(), width) << name;
    }
}

TEST_F(Operations, ShowAnImageWithoutAProfileByTheDefaultOne) {
    TSettingsGuard settings;
    settings->EnableCMS = true;
    IO.Params.DefaultICCProfile.Assign_AdobeRGB1998();
    const QString path = Convert("-size 4x4 xc:rgb(160,90,90) -type TrueColor", "a.tif");
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(IO.LoadFromFile(path));
        EXPECT_NEAR(Level(), 180, 3);
    }
}

TEST_F(Operations, ReadAListedFileOnlyOnceItIsViewed) {
    ASSERT_TRUE(Pages.LoadFromFiles(Folder.Path("late.tif") + "|" + Folder.Path("never.tif"), false, true));
    Convert("-size 4x4 xc:gray(10) xc:gray(20)", "late.tif");
    EXPECT_EQ(Pages.ImageCount(), 2);
    EXPECT_TRUE(Pages.CopyToIEBitmap(0, IO.IEBitmap()));
    EXPECT_EQ(Level(), 10);
    EXPECT_FALSE(Pages.CopyToIEBitmap(1, IO.IEBitmap()));
}
