#include "image/codecs/gif/Gif.h"
#include "image/codecs/plain/Pcx.h"
#include "image/codecs/psd/Psd.h"
#include "image/codecs/tiff/Tiff.h"
#include "tests/image/codecs/Pictures.h"

namespace {

/// The names under which ImageMagick knows the pages of a file.
QStringList PagesOf(const QString& name, qsizetype count) {
    QStringList pages;
    while (pages.size() < count)
        pages << QStringLiteral("%1[%2]").arg(name).arg(pages.size());
    return pages;
}

class Pages : public TCodecTest {
protected:
    /// Inserts a second page behind the first, and a third between them.
    QByteArray ThreePages(const QString& name, auto insert) {
        TByteWriter out;
        out.Bytes(Save(name, Poster(3)));
        TIOParamsVals params;
        params.ImageIndex = 9;
        insert(out, Poster(5), params, FProgress);
        params.ImageIndex = 1;
        insert(out, Poster(4), params, FProgress);
        return out.Take();
    }

    void ExpectPosters(const QString& name, const QByteArray& file, const std::vector<int>& colors) const {
        Write(name, file);
        const std::vector<TIEBitmap> seen = ReadEachIndependently(PagesOf(name, std::ssize(colors)));
        TIOParamsVals params;
        for (const int count : colors) {
            EXPECT_TRUE(LooksLike(seen[params.ImageIndex], Poster(count))) << name;
            EXPECT_TRUE(LooksLike(Load(name, file, params), Poster(count))) << name;
            EXPECT_EQ(params.ImageCount, std::ssize(colors)) << name;
            ++params.ImageIndex;
        }
    }
};

} // namespace

TEST_F(Pages, AreInsertedWhereTheyAreWanted) {
    ExpectPosters("a.tif", ThreePages("a.tif", TIFFSaveStream), {3, 4, 5});
    ExpectPosters("a.dcx", ThreePages("a.dcx", DCXSaveStream), {3, 4, 5});
    TByteWriter gif;
    gif.Bytes(ThreePages("a.gif", GIFAppendFrameStream));
    GIFUpdateFileHeader(gif, 7, {});
    GIFUpdateFileHeader(gif, 0, {});
    EXPECT_EQ(gif.Data().count("NETSCAPE2.0"), 1);
    ExpectPosters("a.gif", gif.Data(), {3, 4, 5});
}

TEST_F(Pages, OfATiffFileSurviveEditingWithTheirMetadata) {
    Write("a.tif", ThreePages("a.tif", TIFFSaveStream));
    Shell("tiffcp -B -t -w 16 -l 16 -c lzw a.tif b.tif; exiftool -q -ExposureTime=0.25 b.tif");
    const QByteArray shorter = TIFFDeletePages(AsBytes(Read("b.tif")), std::array{1});
    ExpectPosters("c.tif", shorter, {3, 5});
    EXPECT_EQ(Shell("exiftool -s3 -ExposureTime c.tif"), "1/4\n");

    TIOParamsVals params;
    params.EXIF_FNumber = 2.8;
    ExpectPosters("d.tif", TIFFInjectEXIF(AsBytes(shorter), params, 0), {3, 5});
    EXPECT_EQ(Shell("exiftool -s3 -FNumber d.tif"), "2.8\n");
}

TEST_F(Pages, OfATiffFileEndWhereTheirChainLoops) {
    TByteWriter file;
    file.Bytes(ThreePages("a.tif", TIFFSaveStream));
    file.PatchU32(file.Size() - 4, qFromLittleEndian<uint32_t>(file.Data().constData() + 4));
    EXPECT_EQ(TIFFImageCount(AsBytes(file.Data())), 2);
    TIOParamsVals params;
    params.ImageIndex = 2;
    EXPECT_THROW(Load("a.tif", file.Data(), params), EFormatError);
}

TEST_F(Pages, OfAnAnimationAreDrawnOverEachOtherByTheirDisposal) {
    WriteSource(WithAlpha(Poster(9), true));
    Shell("convert +dither -dispose none source.pam -size 9x7 -dispose previous -page +2+3 xc:red -page +8+6 xc:blue "
          "-dispose background -page +20+9 xc:lime -dispose none -page +1+1 pattern:checkerboard[9x7] -page +33+18 "
          "xc:black a.gif;"
          "convert a.gif -coalesce frames.miff");
    const std::vector<TIEBitmap> seen = ReadEachIndependently(PagesOf("frames.miff", 6));
    const QByteArray file = Read("a.gif");
    const auto frames = GIFOpenPages(AsBytes(file));
    ASSERT_EQ(frames->PageCount(), 6);
    for (const int index : {0, 1, 2, 3, 4, 5, 2}) {
        TIOParamsVals params;
        params.ImageIndex = index;
        TIEBitmap frame;
        frames->ReadPage(frame, params, FProgress, false);
        EXPECT_TRUE(LooksLike(frame, seen[index])) << index;
    }
    TIOParamsVals params;
    params.ImageIndex = 2;
    params.GIF_RAWLoad = true;
    EXPECT_TRUE(LooksLike(Load("a.gif", file, params), SolidImage(9, 7, PackRGB(0, 0, 255))));
    EXPECT_EQ(params.GIF_XPos, 8);
}

TEST_F(Pages, OfAnAnimationGrowOnlyFromTheFrameThatIsLargerThanTheScreen) {
    TByteWriter gif;
    gif.Bytes(Save("a.gif", Poster(3, 5, 4)));
    TIOParamsVals params;
    params.ImageIndex = 1;
    GIFAppendFrameStream(gif, Poster(4), params, FProgress);
    EXPECT_TRUE(LooksLike(Load("a.gif", gif.Data()), Poster(3, 5, 4)));
    EXPECT_TRUE(LooksLike(Load("a.gif", gif.Data(), params), Poster(4)));
}

TEST_F(Pages, OfAnIconAreItsSizes) {
    TIOParamsVals params;
    params.ICO_Sizes = {QSize(16, 16), QSize(256, 256)};
    params.ICO_BitCount = {8, 32};
    Write("a.ico", Save("a.ico", Photo(), params));
    EXPECT_EQ(Shell("identify -format '%w ' a.ico"), "16 256 ");
    params.ImageIndex = 1;
    EXPECT_TRUE(LooksLike(Load("a.ico", Read("a.ico"), params), ReadIndependently("a.ico[1]")));
}

TEST_F(Pages, OfAPhotoshopDocumentAreItsLayers) {
    const TPsdLayer layers[] = {
        {.Bitmap = Poster(9), .Name = "Ground"},
        {.Bitmap = WithAlpha(Photo(5, 4)), .PosX = 3, .PosY = -1, .Name = "Top", .Visible = false},
        {.Bitmap = Fax(3, 2), .PosX = 4, .IsMask = true}};
    TIOParamsVals params;
    TByteWriter out;
    PSDSaveLayers(out, Photo(), layers, params, FProgress);
    Write("a.psd", out.Data());
    EXPECT_EQ(Shell("identify -format '%l %wx%h%O;' a.psd"), " 37x21+0+0;Ground 37x21+0+0;Top 5x4+3-1;");
    const std::vector<TPsdLayer> read = PSDLoadLayers(AsBytes(out.Data()), params, FProgress);
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_TRUE(LooksLike(read[i].Bitmap, layers[i].Bitmap)) << i;
    EXPECT_TRUE(read[2].IsMask && read[2].PosX == 4 && !read[1].Visible);

    WriteSource(Photo());
    Shell("convert source.pam \\( source.pam -flip -set label Flipped \\) -depth 16 -compress zip b.psd");
    params.PSD_SelectLayer = "Flipped";
    EXPECT_TRUE(LooksLike(Load("b.psd", Read("b.psd"), params), ReadIndependently("source.pam -flip")));
}
