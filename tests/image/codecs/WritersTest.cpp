#include "image/codecs/print/Pdf.h"
#include "image/codecs/print/PostScript.h"
#include "tests/image/codecs/Pictures.h"

#include <QDir>

namespace {

using TSetUp = std::function<void(TIOParamsVals&)>;

struct TOwnFile {
    const char* Name;
    TIEBitmap Source;
    TSetUp SetUp = {};
    int Tolerance = 0;
};

TSetUp Depth(int bits, const TSetUp& more = {}) {
    return [=](TIOParamsVals& params) {
        params.BitsPerSample = bits;
        params.SamplesPerPixel = 1;
        if (more)
            more(params);
    };
}

template <class TOptions, class TValue> TSetUp With(TValue TOptions::*field, TValue value) {
    return [=](TIOParamsVals& params) { params.*field = value; };
}

class Writers : public TCodecTest {
protected:
    /// Each file must show its source, to an independent program and to our own reader.
    void ExpectWritten(const std::vector<TOwnFile>& files) const {
        QStringList names;
        for (const TOwnFile& file : files) {
            const QString name = Numbered(names.size(), file.Name);
            TIOParamsVals params;
            if (file.SetUp)
                file.SetUp(params);
            Write(name, Save(name, file.Source, params));
            EXPECT_NO_THROW(EXPECT_TRUE(LooksLike(Load(name, Read(name), params), file.Source, file.Tolerance))
                            << name);
            names << "-regard-warnings " + name + "[0]";
        }
        const std::vector<TIEBitmap> seen = ReadEachIndependently(names);
        for (size_t row = 0; row < files.size(); ++row)
            EXPECT_TRUE(LooksLike(seen[row], files[row].Source, files[row].Tolerance)) << names[qsizetype(row)];
    }

    /// The image on paper of its own size, so that a point is a pixel.
    static TIOParamsVals PaperFor(const TIEBitmap& bitmap) {
        TIOParamsVals params;
        params.PDF_PaperWidth = params.PS_PaperWidth = bitmap.Width();
        params.PDF_PaperHeight = params.PS_PaperHeight = bitmap.Height();
        return params;
    }

    /// The pages of all these files, as Ghostscript prints them.
    std::vector<TIEBitmap> Printed(const QStringList& names, const TIEBitmap& size) const {
        Shell(QStringLiteral("rm -f page*; gs -q -dSAFER -sDEVICE=ppmraw -r72 -g%1x%2 -o page%d.ppm %3")
                  .arg(size.Width())
                  .arg(size.Height())
                  .arg(names.join(u' ')));
        return ReadEachIndependently(QDir(FFolder.Path()).entryList({"page*"}));
    }
};

} // namespace

TEST_F(Writers, WriteTiffInEveryCompressionAndPixelFormat) {
    for (const auto compression : {ioTIFF_UNCOMPRESSED, ioTIFF_LZW, ioTIFF_PACKBITS, ioTIFF_DEFLATE, ioTIFF_G4FAX}) {
        const TSetUp packed = With(&TTiffOptions::TIFF_Compression, compression);
        ExpectWritten({
            {"a.tif", Photo(), packed},
            {"a.tif", WithAlpha(Photo()), packed},
            {"a.tif", Poster(16), Depth(4, packed)},
            {"a.tif", Greys(), Depth(4, packed)},
            {"a.tif", Photo().Converted(ie16g), packed, 1},
            {"a.tif", Fax(), packed},
        });
    }
    const TSetUp jpeg = With(&TTiffOptions::TIFF_Compression, ioTIFF_JPEG);
    ExpectWritten({
        {"a.tif", Photo(1153, 1019), With(&TTiffOptions::TIFF_Compression, ioTIFF_LZW)},
        {"a.tif", Photo(1, 100), With(&TTiffOptions::TIFF_StripCount, 7)},
        {"a.tif", Poster(2), Depth(1)},
        {"a.tif", Poster(200).Converted(ie8p)},
        {"a.tif", WithAlpha(Photo().Converted(ie8g))},
        {"a.tif", WithAlpha(Photo().Converted(ie48RGB))},
        {"a.tif", Photo().Converted(ieCMYK), {}, 2},
        {"a.tif", Photo(), jpeg, 20},
        {"a.tif", Photo(), [&](TIOParamsVals& p) { jpeg(p), p.TIFF_JPEGColorSpace = ioJPEG_RGB; }, 8},
        {"a.tif", Photo(), [&](TIOParamsVals& p) { jpeg(p), p.TIFF_JPEGColorSpace = ioJPEG_CMYK; }, 16},
    });
    TIOParamsVals old;
    old.TIFF_Compression = ioTIFF_OLDJPEG;
    Write("old.tif", Save("old.tif", Photo(), old));
    Shell("tiff2rgba old.tif plain.tif");
    EXPECT_TRUE(LooksLike(ReadIndependently("plain.tif"), Photo(), 24));
    EXPECT_TRUE(LooksLike(Load("old.tif", Read("old.tif")), Photo(), 24));
}

TEST_F(Writers, WriteFaxCodingsInEitherBitOrder) {
    for (const auto compression : {ioTIFF_CCITT1D, ioTIFF_G3FAX1D, ioTIFF_G3FAX2D, ioTIFF_G4FAX}) {
        ExpectWritten({
            {"a.tif", Fax(5403, 23), With(&TTiffOptions::TIFF_Compression, compression)},
            {"a.tif", Fax(),
             [=](TIOParamsVals& p) { p.TIFF_Compression = compression, p.TIFF_FillOrder = 2, p.TIFF_StripCount = 4; }},
        });
    }
}

TEST_F(Writers, WritePngAndJpeg2000AtTheDepthOfTheBitmapWhateverTheSourceFileHad) {
    const TSetUp lossless = With(&TJpeg2000Options::J2000_Rate, 1.0);
    ExpectWritten({
        {"a.png", Photo(), Depth(16)},
        {"a.png", WithAlpha(Poster(9), true), Depth(4)},
        {"a.png", WithAlpha(Photo()), With(&TPngOptions::PNG_Interlaced, true)},
        {"a.png", WithAlpha(Photo().Converted(ie48RGB)), With(&TPngOptions::PNG_Filter, ioPNG_FILTER_ALL)},
        {"a.png", WithAlpha(Fax())},
        {"a.png", Photo().Converted(ie16g), {}, 1},
        {"a.png", Photo().Converted(ieCMYK)},
        {"a.png", Fax()},
        {"a.jp2", Photo(), Depth(4, lossless)},
        {"a.jp2", WithAlpha(Photo()), lossless},
        {"a.jp2", Photo(1, 1)},
        {"a.jp2", Photo(301, 203), {}, 8},
        {"a.j2k", Photo().Converted(ie16g), lossless, 1},
    });
}

TEST_F(Writers, WritePngWithTheRequestedBitsAndSamples) {
    // A source that the depth cannot hold is compared with what our reader makes of the file.
    constexpr int Lossy = -1;
    const struct {
        TIEBitmap Source;
        int Bits;
        int ColorType;
        int Tolerance;
    } cases[] = {
        {Fax(), 1, 0, 0},       {Poster(2), 1, 3, 0}, {Poster(4), 2, 3, 0}, {WithAlpha(Poster(3), true), 2, 3, 0},
        {Poster(16), 4, 3, 0},  {Greys(), 4, 0, 0},   {Greys(), 2, 0, 43},  {Photo(), 8, 3, Lossy},
        {Photo(), 1, 3, Lossy},
    };
    QStringList names;
    for (const auto& c : cases) {
        const QString name = Numbered(names.size(), "a.png");
        const QByteArray file = Save(name, c.Source, [&] {
            TIOParamsVals params;
            Depth(c.Bits)(params);
            return params;
        }());
        Write(name, file);
        EXPECT_EQ(int(file[24]), c.Bits) << name;
        EXPECT_EQ(int(file[25]), c.ColorType) << name;
        names << name;
    }
    const std::vector<TIEBitmap> seen = ReadEachIndependently(names);
    for (size_t row = 0; row < std::size(cases); ++row) {
        const auto& c = cases[row];
        const TIEBitmap expected =
            c.Tolerance == Lossy ? Load(names[qsizetype(row)], Read(names[qsizetype(row)])) : c.Source;
        EXPECT_TRUE(LooksLike(seen[row], expected, std::max(c.Tolerance, 0))) << names[qsizetype(row)];
    }
}

TEST_F(Writers, WriteTheFormatsThatAreCodedHere) {
    const TSetUp rle = With(&TBmpOptions::BMP_Compression, ioBMP_RLE);
    const auto icon = [](int bits) {
        return [=](TIOParamsVals& p) { p.ICO_Sizes = {QSize(37, 21)}, p.ICO_BitCount = {bits}; };
    };
    ExpectWritten({
        {"a.bmp", Photo(1, 3)},
        {"a.bmp", Photo().Converted(ie48RGB)},
        {"a.bmp", WithAlpha(Photo()), With(&TBmpOptions::BMP_HandleTransparency, true)},
        {"a.bmp", Poster(2), Depth(1)},
        {"a.bmp", Poster(2, 3, 1), Depth(1)},
        {"a.bmp", Poster(16), Depth(4, With(&TBmpOptions::BMP_Version, ioBMP_BMOS2V1))},
        {"a.bmp", Poster(16, 601, 5), Depth(4, rle)},
        {"a.bmp", Greys(), Depth(4)},
        {"a.bmp", Poster(200, 601, 5), Depth(8, rle)},
        {"a.ico", WithAlpha(Photo()), icon(32)},
        {"a.ico", WithAlpha(Photo(), true), icon(24)},
        {"a.ico", WithAlpha(Poster(15), true), icon(4)},
        {"a.ico", Fax(), icon(1)},
        {"a.gif", Poster(256, 601, 403), With(&TGifOptions::GIF_Interlaced, true)},
        {"a.gif", WithAlpha(Poster(200), true)},
        {"a.gif", WithAlpha(Fax(), true), Depth(1)},
        {"a.gif", Poster(2, 1, 1)},
        {"a.gif", Poster(2, 3, 1), Depth(1)},
        {"a.pcx", Photo()},
        {"a.pcx", Poster(200), Depth(8, With(&TPcxOptions::PCX_Compression, ioPCX_UNCOMPRESSED))},
        {"a.pcx", Poster(16), Depth(4)},
        {"a.dcx", Photo()},
        {"a.tga", Poster(200, 601, 5)},
        {"a.tga", WithAlpha(Photo())},
        {"a.tga", Poster(16), Depth(4)},
        {"a.tga", Photo().Converted(ie8g), Depth(8, With(&TTargaOptions::TGA_GrayLevel, true))},
        {"a.ppm", Poster(200), Depth(8)},
        {"a.ppm", Photo().Converted(ie48RGB),
         [](TIOParamsVals& p) {
             p.PXM_Comments = {"one", "two\n3 4"};
         }},
        {"a.pgm", Photo().Converted(ie8g)},
        {"a.pbm", Fax()},
        {"a.wbmp", Fax(300, 9)},
        {"a.psd", Photo()},
        {"a.psd", WithAlpha(Photo(21, 21)), {}, 2},
        {"a.psd", Photo().Converted(ieCMYK), {}, 2},
        {"a.psd", Fax()},
        {"a.psb", Photo().Converted(ie48RGB), With(&TPsdOptions::PSD_LargeDocumentFormat, true)},
    });
}

TEST_F(Writers, WriteEveryColourOfAnIndexedPhotoshopDocument) {
    Write("a.psd", Save("a.psd", Poster(256, 301, 3).Converted(ie8p)));
    Shell("ffmpeg -v error -i a.psd -pix_fmt rgba a.pam");
    EXPECT_TRUE(LooksLike(ReadIndependently("a.pam"), Poster(256, 301, 3)));
}

TEST_F(Writers, WriteThroughTheLibraries) {
    ExpectWritten({
        {"a.jpg", Photo(), {}, 16},
        {"a.jpg", Photo(), With(&TJpegOptions::JPEG_Progressive, true), 16},
        {"a.jpg", Photo(), With(&TJpegOptions::JPEG_ColorSpace, ioJPEG_RGB), 8},
        {"a.jpg", Photo(), With(&TJpegOptions::JPEG_ColorSpace, ioJPEG_YCbCrK), 24},
        {"a.jpg", Photo().Converted(ie8g), With(&TJpegOptions::JPEG_ColorSpace, ioJPEG_GRAYLEV), 6},
        {"a.miff", WithAlpha(Photo())},
        {"a.sgi", Fax()},
        {"a.webp", Photo(), {}, 24},
    });
}

TEST_F(Writers, WritePdfThatShowsTheImage) {
    const std::array compressions = {ioPDF_UNCOMPRESSED, ioPDF_RLE, ioPDF_G4FAX, ioPDF_G3FAX2D, ioPDF_JPEG, ioPDF_LZW};
    for (const TIEBitmap& bitmap : {Photo(), Fax()}) {
        QStringList names;
        QStringList images;
        for (const auto compression : compressions) {
            TIOParamsVals params = PaperFor(bitmap);
            params.PDF_Compression = compression;
            params.JPEG_ColorSpace = ioJPEG_CMYK;
            names << Numbered(names.size(), ".pdf");
            images << names.back() + "-000.png";
            Write(names.back(), Save(names.back(), bitmap, params));
        }
        Shell("for file in *.pdf; do pdfimages -png $file $file; done");
        for (const std::vector<TIEBitmap>& seen : {Printed(names, bitmap), ReadEachIndependently(images)}) {
            for (size_t i = 0; i < compressions.size(); ++i)
                EXPECT_TRUE(LooksLike(seen.at(i), bitmap, compressions[i] == ioPDF_JPEG ? 16 : 0)) << i;
        }
    }
}

TEST_F(Writers, WritePostScriptThatShowsTheImage) {
    const std::array compressions = {ioPS_RLE, ioPS_G4FAX, ioPS_G3FAX2D, ioPS_JPEG};
    for (const TIEBitmap& bitmap : {Photo(), Poster(200, 203, 5), Fax()}) {
        QStringList names;
        for (const auto compression : compressions) {
            TIOParamsVals params = PaperFor(bitmap);
            params.PS_Compression = compression;
            params.PS_Title = "A title\nquit";
            params.JPEG_ColorSpace = ioJPEG_RGB;
            params.JPEG_Quality = 100;
            names << Numbered(names.size(), ".ps");
            Write(names.back(), Save(names.back(), bitmap, params));
        }
        const std::vector<TIEBitmap> seen = Printed(names, bitmap);
        for (size_t i = 0; i < compressions.size(); ++i)
            EXPECT_TRUE(LooksLike(seen.at(i), bitmap, compressions[i] == ioPS_JPEG ? 4 : 0)) << i;
    }
}

TEST_F(Writers, BuildDocumentsPageByPage) {
    TIOParamsVals params = PaperFor(Photo());
    params.PDF_Title = "a(b) \\ c";
    TPdfImageDocument pdf;
    TPostScriptDocument postScript;
    for (const TIEBitmap& page : {Fax(), Poster(9), Photo()}) {
        pdf.AddPage(page, params, FProgress);
        postScript.AddPage(page, params, FProgress);
    }
    TByteWriter out;
    pdf.Write(out, params);
    EXPECT_EQ(PDFPageCount(AsBytes(out.Data())), 3);
    Write("a.pdf", out.Take());
    EXPECT_TRUE(Shell("pdfinfo a.pdf 2>&1").simplified().startsWith("Title: a(b) \\ c CreationDate"));
    EXPECT_TRUE(LooksLike(Printed({"a.pdf"}, Photo()).at(1), Poster(9)));
    postScript.Write(out, params);
    Write("a.ps", out.Take());
    EXPECT_TRUE(Read("a.ps").contains("\r\n%%Pages: 3     \r\n"));
    EXPECT_TRUE(LooksLike(Printed({"a.ps"}, Photo()).at(2), Photo()));
}
