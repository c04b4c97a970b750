#include "image/codecs/bmp/Icon.h"
#include "image/codecs/coding/Lzw.h"
#include "image/codecs/dicom/Dicom.h"
#include "image/codecs/gif/Gif.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/plain/Pcx.h"
#include "image/codecs/psd/Psd.h"
#include "image/codecs/tiff/Tiff.h"
#include "tests/image/codecs/Pictures.h"

namespace {

/// A file that ImageMagick writes with `Options`, or our writer when they are null. TIFF files are built here, and
/// DICOM files that our writer codes as `Options` says.
struct TDamagedFile {
    const char* Name;
    TIEBitmap Source;
    const char* Options = "";
    int Tolerance = 0; ///< For the last rows that a lossy coder had whole, whose neighbours it lacks.
    const char* Then = "";
    bool IsPlanar = false; ///< Its channels follow one another, so the first half holds some of them only.
};

/// An RGB Photoshop document whose picture is stored without compression, channel after channel.
QByteArray RawPsd(const TIEBitmap& rgb) {
    TByteWriter out;
    out.SetOrder(TByteOrder::Big);
    out.Text("8BPS").U16(1).Fill(6).U16(3).U32(rgb.Height()).U32(rgb.Width()).U16(8).U16(3);
    out.U32(0).U32(0).U32(0).U16(0);
    for (const auto channel : {&TRGB::r, &TRGB::g, &TRGB::b}) {
        for (int y = 0; y < rgb.Height(); ++y) {
            for (int x = 0; x < rgb.Width(); ++x)
                out.U8(rgb.GetPixels(x, y).*channel);
        }
    }
    return out.Take();
}

/// A TIFF whose directory comes first, as scanners write it, so that a cut leaves it whole. A grey picture's pixels
/// are in strips of `side` rows, or in tiles of `side` by `side`, or in one JPEG stream; a colour picture's are in
/// strips of `side` rows of each colour in turn.
QByteArray UncutTiff(const TIEBitmap& picture, int side, QLatin1StringView layout) {
    enum TTag : uint16_t { Width = 256, Height, Bits, Compression, Photometric = 262, StripOffsets = 273 };
    enum : uint16_t { Samples = 277, RowsPerStrip, StripSizes, PlanarConfiguration = 284 };
    enum : uint16_t { TileWidth = 322, TileLength, TileOffsets, TileSizes };
    constexpr int Lzw = 5;
    constexpr int NewJpeg = 7;
    const bool isTiled = layout.endsWith(QLatin1String("tiles"));
    const bool isLzw = layout.startsWith(QLatin1String("lzw"));
    const bool isJpeg = layout == QLatin1String("jpeg");
    const bool isPlanar = layout == QLatin1String("planes");
    if (isJpeg)
        side = picture.Height();
    const int across = isTiled ? picture.Width() / side : 1;
    const int blockWidth = isTiled ? side : picture.Width();
    const int strips = across * picture.Height() / side;
    std::vector<QByteArray> blocks;
    for (int i = 0; i < strips * (isPlanar ? 3 : 1); ++i) {
        TByteWriter block;
        const int strip = i % strips;
        for (int y = strip / across * side; y < (strip / across + 1) * side; ++y) {
            for (int x = strip % across * side; x < strip % across * side + blockWidth; ++x) {
                const TRGB color = picture.GetPixels(x, y);
                block.U8(!isPlanar ? color.r : std::array{color.r, color.g, color.b}[i / strips]);
            }
        }
        blocks.push_back(isJpeg  ? EncodeJPEG(picture, {.JPEG_ColorSpace = ioJPEG_GRAYLEV, .JPEG_Quality = 95})
                         : isLzw ? TIFFLZWCompress(AsBytes(block.Take()))
                                 : block.Take());
    }
    // Each entry's value; 0 for the offsets and the sizes, which are lists.
    std::vector<std::pair<uint16_t, int>> entries = {{Width, picture.Width()},
                                                     {Height, picture.Height()},
                                                     {Bits, 8},
                                                     {Compression, isJpeg  ? NewJpeg
                                                                   : isLzw ? Lzw
                                                                           : 1},
                                                     {Photometric, isPlanar ? 2 : 1}};
    if (isTiled)
        entries.insert(entries.end(), {{TileWidth, side}, {TileLength, side}, {TileOffsets, 0}, {TileSizes, 0}});
    else
        entries.insert(entries.end(), {{StripOffsets, 0}, {RowsPerStrip, side}, {StripSizes, 0}});
    if (isPlanar)
        entries.insert(entries.end(), {{Samples, 3}, {PlanarConfiguration, 2}});
    std::ranges::sort(entries);
    const auto count = uint32_t(blocks.size());
    const auto lists = uint32_t(8 + 2 + 12 * entries.size() + 4);
    // A list of one value is held in its entry.
    const uint32_t listsSize = count > 1 ? 8 * count : 0;
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> sizes;
    for (const QByteArray& block : blocks) {
        offsets.push_back(lists + listsSize + std::accumulate(sizes.begin(), sizes.end(), 0U));
        sizes.push_back(uint32_t(block.size()));
    }
    TByteWriter out;
    out.SetOrder(TByteOrder::Little);
    out.Text("II").U16(42).U32(8).U16(uint16_t(entries.size()));
    for (const auto& [tag, value] : entries) {
        const bool isOffsets = tag == StripOffsets || tag == TileOffsets;
        const bool isSizes = tag == StripSizes || tag == TileSizes;
        out.U16(tag).U16(isOffsets || isSizes ? 4 : 3).U32(isOffsets || isSizes ? count : 1);
        if (count == 1 && (isOffsets || isSizes))
            out.U32(isOffsets ? offsets[0] : sizes[0]);
        else
            out.U32(isOffsets ? lists : isSizes ? lists + 4 * count : uint32_t(value));
    }
    out.U32(0);
    for (const std::vector<uint32_t>& list : {offsets, sizes}) {
        for (const uint32_t value : list) {
            if (count > 1)
                out.U32(value);
        }
    }
    for (const QByteArray& block : blocks)
        out.Bytes(AsBytes(block));
    return out.Take();
}

/// A DICOM grey frame is shown spread over all levels, so its first row holds the darkest and the lightest.
TIEBitmap WithFullRangeFirst(TIEBitmap grey) {
    grey.ScanLine(0)[0] = 0;
    grey.ScanLine(0)[1] = 255;
    return grey;
}

class DamagedFiles : public TCodecTest {
protected:
    void Make(const std::vector<TDamagedFile>& files) const {
        QStringList jobs;
        QString reworking;
        for (const TDamagedFile& file : files) {
            const QString name = Numbered(&file - files.data(), file.Name);
            if (!file.Options) {
                Write(name, Save(file.Name, file.Source));
                continue;
            }
            if (QString(file.Name).endsWith(".dcm")) {
                const QLatin1StringView coding(file.Options);
                TIOParamsVals params;
                params.SetDICOM_Compression(coding == "rle"      ? iedcRLE
                                            : coding == "planes" ? iedcUncompressed
                                                                 : iedcJPEG);
                params.DICOM_JPEGQuality = 95;
                QByteArray dicom = Save(file.Name, file.Source, params);
                // Read as planes, the samples make another picture, which serves as well.
                if (coding == "planes")
                    dicom.replace(QByteArray("\x28\0\6\0US\2\0\0\0", 10), QByteArray("\x28\0\6\0US\2\0\1\0", 10));
                Write(name, dicom);
                continue;
            }
            if (file.Options == QLatin1String("raw")) {
                Write(name, RawPsd(file.Source));
                continue;
            }
            // Most writers put the directory last, where a cut takes it.
            if (QString(file.Name).endsWith(".tif")) {
                Write(name, UncutTiff(file.Source, 8, QLatin1StringView(file.Options)));
                continue;
            }
            const QString source = Numbered(&file - files.data(), "source.pam");
            WriteSource(file.Source, source);
            QStringList options = QString(file.Options).split(u' ');
            const QString coder = options.back().endsWith(u':') ? options.takeLast() : QString();
            jobs << QStringList{source, options.join(u' '), "-write", coder + name}.join(u' ');
            if (*file.Then)
                reworking += QStringLiteral("%1 %2 reworked; mv reworked %2\n").arg(file.Then, name);
        }
        if (!jobs.empty())
            Convert(jobs);
        Shell(reworking);
    }
};

/// Every pixel of `part` is as in `whole`, or transparent. Counts the rows that are transparent throughout, and the
/// others.
testing::AssertionResult KeepsPixelsOf(const TIEBitmap& part, const TIEBitmap& whole, int tolerance, int& kept,
                                       int& lost) {
    kept = lost = 0;
    if (part.Width() != whole.Width() || part.Height() != whole.Height())
        return testing::AssertionFailure() << "the size is " << part.Width() << " x " << part.Height();
    for (int y = 0; y < part.Height(); ++y) {
        bool isLost = true;
        for (int x = 0; x < part.Width(); ++x) {
            const TRGB a = part.GetPixels(x, y);
            const TRGB b = whole.GetPixels(x, y);
            const int colors = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            isLost &= part.GetAlpha(x, y) == 0;
            if (part.GetAlpha(x, y) != 0 &&
                (part.GetAlpha(x, y) != whole.GetAlpha(x, y) || (whole.GetAlpha(x, y) > 0 && colors > tolerance)))
                return testing::AssertionFailure()
                       << "at " << x << ", " << y << " " << testing::PrintToString(a) << " alpha "
                       << int(part.GetAlpha(x, y)) << " for " << testing::PrintToString(b) << " alpha "
                       << int(whole.GetAlpha(x, y));
        }
        ++(isLost ? lost : kept);
    }
    return testing::AssertionSuccess();
}

/// Every sample of `part`, in the file's own pixel format, is as in `whole`, or where its channel did not arrive, at
/// the value that leaves the channel out. Counts the rows that the first channel reached throughout, and those that
/// lack any channel.
testing::AssertionResult KeepsPlanesOf(const TIEBitmap& part, const TIEBitmap& whole, int& kept, int& lost) {
    kept = lost = 0;
    if (part.Width() != whole.Width() || part.Height() != whole.Height() || part.PixelFormat() != whole.PixelFormat())
        return testing::AssertionFailure() << "the size or the format differs";
    const int channels = part.ChannelCount();
    const int pixelSize = part.BitCount() / 8;
    const int sampleSize = pixelSize / channels;
    // RGB lies as blue, green and red in memory.
    const auto offset = [&](int c) { return (part.PixelFormat() == ie24RGB ? channels - 1 - c : c) * sampleSize; };
    const uint8_t neutral = part.PixelFormat() == ieCMYK ? 0xFF : 0;
    for (int y = 0; y < part.Height(); ++y) {
        bool hasFirst = true;
        bool lacks = false;
        for (int x = 0; x < part.Width(); ++x) {
            if (part.GetAlpha(x, y) == 0) {
                hasFirst = false;
                lacks = true;
                continue;
            }
            for (int c = 0; c < channels; ++c) {
                const uint8_t* a = part.ScanLine(y) + x * pixelSize + offset(c);
                const uint8_t* b = whole.ScanLine(y) + x * pixelSize + offset(c);
                const bool isSame = std::equal(a, a + sampleSize, b);
                if (!isSame && std::any_of(a, a + sampleSize, [&](uint8_t byte) { return byte != neutral; }))
                    return testing::AssertionFailure()
                           << "channel " << c << " at " << x << ", " << y << " is " << int(*a) << " for " << int(*b);
                hasFirst &= c > 0 || isSame;
                lacks |= !isSame;
            }
        }
        kept += hasFirst;
        lost += lacks;
    }
    return testing::AssertionSuccess();
}

} // namespace

TEST_F(DamagedFiles, ShowTheRowsThatTheFirstHalfOfTheFileHolds) {
    const std::vector<TDamagedFile> files = {
        {"a.jpg", Photo(64, 64), "-quality 95", 12},
        // Ours adds a colour profile.
        {"a.jpg", Photo(256, 256), nullptr, 12},
        {"a.png", Photo(64, 64), "-strip PNG24:"},
        {"a.png", WithAlpha(Photo(64, 64)), nullptr},
        {"a.gif", Poster(200, 128, 128)},
        {"a.tif", Photo(64, 64).Converted(ie8g), "strips"},
        {"a.tif", Photo(64, 64).Converted(ie8g), "tiles"},
        {"a.tif", Photo(256, 256).Converted(ie8g), "jpeg", 12},
        {"a.tif", Photo(64, 64), "planes", 0, "", true},
        {"a.bmp", Photo(64, 64)},
        {"a.bmp", Poster(200, 64, 64), "-type Palette -compress rle"},
        {"a.pcx", Photo(64, 64)},
        {"a.tga", Photo(64, 64), "-compress rle"},
        {"a.tga", Photo(64, 64), "-orient top-left"},
        {"a.psd", Photo(64, 64).Converted(ie8g), nullptr},
        {"a.psd", Photo(64, 64), nullptr, 0, "", true},
        {"a.psd", Photo(64, 64), "raw", 0, "", true},
        {"a.psd", Photo(64, 64).Converted(ieCMYK), nullptr, 0, "", true},
        {"a.psd", Photo(64, 64).Converted(ieCIELab), nullptr, 0, "", true},
        {"a.dcm", Photo(64, 64), nullptr},
        {"a.dcm", WithFullRangeFirst(Photo(64, 64).Converted(ie8g)), "rle"},
        {"a.dcm", Photo(64, 64), "rle", 0, "", true},
        {"a.dcm", Photo(64, 64), "planes", 0, "", true},
        {"a.dcm", Photo(256, 256), "jpeg", 12},
        {"a.ppm", Photo(64, 64), nullptr},
        {"a.ppm", Photo(64, 64), "-compress none"},
        {"a.pgm", Photo(64, 64).Converted(ie8g), "-depth 16"},
        {"a.pbm", Fax(64, 64), nullptr},
        {"a.pbm", Fax(64, 64), "-compress none"},
        {"a.wbmp", Fax(64, 64), nullptr},
    };
    Make(files);
    for (const TDamagedFile& file : files) {
        SCOPED_TRACE(QStringList({file.Name, file.Options ? file.Options : "ours", file.Then}).join(u' '));
        const QByteArray bytes = Read(Numbered(&file - files.data(), file.Name));
        TIOParamsVals wholeParams;
        wholeParams.IsNativePixelFormat = file.IsPlanar;
        TIOParamsVals partParams = wholeParams;
        const TIEBitmap whole = Load(file.Name, bytes, wholeParams);
        TIEBitmap part;
        try {
            part = Load(file.Name, bytes.left(bytes.size() / 2), partParams);
        } catch (const EFormatError& error) {
            ADD_FAILURE() << error.what();
            continue;
        }
        EXPECT_FALSE(wholeParams.IsIncomplete);
        EXPECT_TRUE(partParams.IsIncomplete);
        int kept = 0;
        int lost = 0;
        if (file.IsPlanar)
            EXPECT_TRUE(KeepsPlanesOf(part, whole, kept, lost));
        else
            EXPECT_TRUE(KeepsPixelsOf(part, whole, file.Tolerance, kept, lost));
        // Compressed rows differ in size, and headers and tables take part of the first half.
        EXPECT_GE(kept, whole.Height() / 5);
        EXPECT_GE(lost, whole.Height() / 4);
    }
}

TEST_F(DamagedFiles, LoseOnlyTheRestOfTheStripTileOrFrameWhereAnLzwCodeIsDamaged) {
    const std::vector<TDamagedFile> files = {
        {"a.tif", Photo(64, 64).Converted(ie8g), "lzw strips"},
        {"a.tif", Photo(64, 64).Converted(ie8g), "lzw tiles"},
        {"a.gif", Poster(200, 64, 64)},
        {"a.gif", Poster(200, 64, 64), "-interlace GIF"},
    };
    Make(files);
    for (const TDamagedFile& file : files) {
        SCOPED_TRACE(file.Options);
        const QByteArray bytes = Read(Numbered(&file - files.data(), file.Name));
        const TIEBitmap whole = Load(file.Name, bytes);
        // A run of ones holds codes beyond any table; a GIF's sub-blocks but the last are 255 bytes long anyway.
        QByteArray damaged = bytes;
        const qsizetype at = bytes.size() / 2;
        damaged.replace(at, 4, "\xFF\xFF\xFF\xFF");
        TIOParamsVals params;
        const TIEBitmap part = Load(file.Name, damaged, params);
        EXPECT_TRUE(params.IsIncomplete);
        int kept = 0;
        int lost = 0;
        EXPECT_TRUE(KeepsPixelsOf(part, whole, 0, kept, lost));
        int64_t lostPixels = 0;
        for (int y = 0; y < part.Height(); ++y) {
            for (int x = 0; x < part.Width(); ++x)
                lostPixels += part.GetAlpha(x, y) == 0;
        }
        EXPECT_GT(lostPixels, 0);
        // A strip or a tile is 8 by 8; a frame loses its rows from the damage on, past the middle of its data.
        const bool isFrame = QString(file.Name).endsWith(".gif");
        EXPECT_LT(lostPixels, isFrame ? 64 * 64 : 64 * 8);
        EXPECT_GE(kept, isFrame ? 8 : 56);
    }
}

TEST_F(DamagedFiles, ShowThePhotoshopLayersThatArrived) {
    const TPsdLayer layers[] = {{.Bitmap = Photo(64, 64), .Name = "Ground"},
                                {.Bitmap = WithAlpha(Photo(16, 16)), .PosX = 8, .PosY = 8, .Name = "Top"}};
    TIOParamsVals params;
    TByteWriter out;
    PSDSaveLayers(out, Photo(64, 64), layers, params, FProgress);
    const QByteArray whole = out.Take();
    ASSERT_EQ(PSDLoadLayers(AsBytes(whole), params, FProgress).size(), 2u);
    EXPECT_FALSE(params.IsIncomplete);
    // The layers come first, then the merged picture. A third of the file ends in the first layer's last colour.
    const QByteArray cut = whole.left(whole.size() / 3);
    const std::vector<TPsdLayer> read = PSDLoadLayers(AsBytes(cut), params, FProgress);
    EXPECT_TRUE(params.IsIncomplete);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Name, "Ground");
    const TIEBitmap ground = layers[0].Bitmap;
    int kept = 0;
    int lost = 0;
    EXPECT_TRUE(KeepsPlanesOf(read[0].Bitmap, ground, kept, lost));
    EXPECT_GE(kept, 16);
    EXPECT_GE(lost, 16);
    // Nor did the merged picture arrive, so the layers make it.
    TIOParamsVals shownParams;
    const TIEBitmap shown = Load("a.psd", cut, shownParams);
    EXPECT_TRUE(shownParams.IsIncomplete);
    EXPECT_TRUE(KeepsPlanesOf(shown, ground, kept, lost));
    EXPECT_GE(kept, 16);
    // A cut in the records of the layers leaves none with pixels.
    EXPECT_THROW(Load("a.psd", whole.left(whole.indexOf("8BIMnorm") + 20)), EFormatError);
}

TEST_F(DamagedFiles, ShowAProgressiveJpegThatLacksItsLaterScansWholeButMarked) {
    Make({{"a.jpg", Photo(64, 64), "-quality 95 -interlace jpeg"}});
    const QByteArray bytes = Read(Numbered(0, "a.jpg"));
    TIOParamsVals params;
    const TIEBitmap coarse = Load("a.jpg", bytes.left(bytes.size() / 2), params);
    EXPECT_TRUE(params.IsIncomplete);
    EXPECT_EQ(coarse.Height(), 64);
    EXPECT_FALSE(coarse.HasAlphaChannel());
}

/// Whether every pixel of `coarse`, colour and alpha, is that of `whole` at itself or at the corner of a block of the
/// grid that the first passes of an interlaced picture fill, as a picture loading pass by pass shows it.
testing::AssertionResult ShowsBlocksOf(const TIEBitmap& coarse, const TIEBitmap& whole) {
    if (coarse.Width() != whole.Width() || coarse.Height() != whole.Height())
        return testing::AssertionFailure() << "the size is " << coarse.Width() << " x " << coarse.Height();
    constexpr std::pair<int, int> Grids[] = {{1, 1}, {1, 2}, {2, 2}, {2, 4}, {4, 4}, {4, 8}, {8, 8}};
    for (int y = 0; y < coarse.Height(); ++y) {
        for (int x = 0; x < coarse.Width(); ++x) {
            const auto isSource = [&](std::pair<int, int> grid) {
                const int sx = x & -grid.first;
                const int sy = y & -grid.second;
                return coarse.GetPixels(x, y) == whole.GetPixels(sx, sy) &&
                       coarse.GetAlpha(x, y) == whole.GetAlpha(sx, sy);
            };
            if (std::ranges::none_of(Grids, isSource))
                return testing::AssertionFailure()
                       << "at " << x << ", " << y << " " << testing::PrintToString(coarse.GetPixels(x, y)) << " alpha "
                       << int(coarse.GetAlpha(x, y));
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(DamagedFiles, ShowAnInterlacedPngFromThePassesThatArrived) {
    const std::vector<TDamagedFile> files = {
        {"a.png", Photo(64, 64), "-strip -interlace PNG PNG24:"},
        {"a.png", Photo(64, 64), "-strip -interlace PNG -depth 16 PNG48:"},
        {"a.png", Poster(200, 64, 64), "-strip -interlace PNG PNG8:"},
        {"a.png", Photo(64, 64).Converted(ie8g), "-strip -interlace PNG -type Grayscale -depth 8"},
        {"a.png", Photo(64, 64).Converted(ie8g), "-strip -interlace PNG -type Grayscale -depth 16"},
        {"a.png", Fax(64, 64), "-strip -interlace PNG -type Bilevel"},
        {"a.png", WithAlpha(Photo(64, 64)), "-strip -interlace PNG PNG32:"},
        {"a.png", WithAlpha(Photo(64, 64).Converted(ie8g)), "-strip -interlace PNG -type GrayscaleAlpha"},
    };
    Make(files);
    for (const TDamagedFile& file : files) {
        SCOPED_TRACE(file.Options);
        const QByteArray bytes = Read(Numbered(&file - files.data(), file.Name));
        TIOParamsVals params;
        const TIEBitmap whole = Load(file.Name, bytes, params);
        ASSERT_TRUE(params.PNG_Interlaced);
        const TIEBitmap coarse = Load(file.Name, bytes.left(bytes.size() / 2), params);
        EXPECT_TRUE(params.IsIncomplete);
        EXPECT_TRUE(ShowsBlocksOf(coarse, whole));
        EXPECT_FALSE(LooksLike(coarse, whole));
    }
}

TEST_F(DamagedFiles, ShowTheRowsOfAnInterlacedPngThatItsFirstPassReached) {
    // Stored without compression or filters, the first pass is 8 rows of a filter byte and 8 pixels of 3 bytes.
    TIOParamsVals stored;
    stored.PNG_Interlaced = true;
    stored.PNG_Compression = 0;
    stored.PNG_Filter = ioPNG_FILTER_NONE;
    const TIEBitmap photo = Photo(64, 64);
    const QByteArray bytes = Save("a.png", photo, stored);
    constexpr int FirstPassRow = 1 + 8 * 3;
    // The chunk's type, the stream's header and that of its first block come before the rows.
    const qsizetype rowsStart = bytes.indexOf("IDAT") + 4 + 2 + 5;
    TIOParamsVals params;
    const TIEBitmap top = Load("a.png", bytes.left(rowsStart + 4 * FirstPassRow + 10), params);
    EXPECT_TRUE(params.IsIncomplete);
    EXPECT_EQ(top.GetPixels(5, 13), photo.GetPixels(0, 8));
    EXPECT_EQ(top.GetPixels(63, 31), photo.GetPixels(56, 24));
    EXPECT_EQ(top.GetAlpha(63, 31), 255);
    EXPECT_EQ(top.GetAlpha(0, 32), 0);
    EXPECT_EQ(top.GetAlpha(63, 63), 0);
    EXPECT_THROW(Load("a.png", bytes.left(rowsStart + FirstPassRow - 1), params), EFormatError);
}

TEST_F(DamagedFiles, ShowAJpeg2000ImageThatLacksItsLaterDataWholeButMarked) {
    TIOParamsVals wavelets;
    wavelets.SetDICOM_Compression(iedcJPEG2000);
    for (const char* name : {"a.jp2", "a.j2k", "a.dcm"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = Save(name, Photo(128, 128), wavelets);
        TIOParamsVals params;
        const TIEBitmap whole = Load(name, bytes, params);
        EXPECT_FALSE(params.IsIncomplete);
        const TIEBitmap coarse = Load(name, bytes.left(bytes.size() / 2), params);
        EXPECT_TRUE(params.IsIncomplete);
        EXPECT_EQ(coarse.Height(), 128);
        // What the cut takes is the finest detail.
        EXPECT_TRUE(LooksLike(coarse, whole, 12));
    }
}

TEST_F(DamagedFiles, AreRefusedWhenNoRowCanBeRead) {
    // Each is cut a few bytes into the data of its first row.
    const struct {
        const char* Name;
        const char* DataStart;
        int Kept;
    } cuts[] = {{"a.png", "IDAT", 12}, {"a.jpg", "\xFF\xDA", 24}, {"a.bmp", "BM", 54 + 100}, {"a.j2k", "\xFF\x93", 2}};
    std::vector<TDamagedFile> files;
    for (const auto& cut : cuts)
        files.push_back({cut.Name, Photo(64, 64), nullptr});
    Make(files);
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.Name);
        const QByteArray bytes = Read(Numbered(&cut - cuts, cut.Name));
        TIOParamsVals params;
        EXPECT_THROW(Load(cut.Name, bytes.left(bytes.indexOf(cut.DataStart) + cut.Kept), params), EFormatError);
    }
}

TEST_F(DamagedFiles, ShowTheFirstRowsOfALargeJpegCutEarly) {
    // Some 5.8 million pixels, of which the first ten thousand bytes hold a few rows.
    const QByteArray whole = Save("a.jpg", Photo(2400, 2400));
    TIOParamsVals params;
    const TIEBitmap part = Load("a.jpg", whole.left(10'000), params);
    EXPECT_EQ(part.Width(), 2400);
    EXPECT_TRUE(params.IsIncomplete);
    EXPECT_EQ(part.GetAlpha(0, 0), 255);
    EXPECT_EQ(part.GetAlpha(0, 2399), 0);
    // A header can still claim more than any such file may hold.
    QByteArray huge = whole.left(10'000);
    const qsizetype frame = huge.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    qToBigEndian<uint16_t>(30'000, huge.data() + frame + 5);
    qToBigEndian<uint16_t>(30'000, huge.data() + frame + 7);
    EXPECT_THROW(Load("a.jpg", huge), EFormatError);
}

TEST_F(DamagedFiles, AreCalledDamagedWhenTheirDirectoryIsCutOffAndNotWhenAPageIsPastTheLast) {
    // Our writer, as most, puts the directory after the pixels.
    const QByteArray whole = Save("a.tif", Photo(64, 64));
    const auto messageOf = [](const QByteArray& file, int page) {
        TIOParamsVals params;
        params.ImageIndex = page;
        try {
            Load("a.tif", file, params);
        } catch (const EFormatError& error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    };
    EXPECT_TRUE(messageOf(whole.left(whole.size() / 2), 0).contains("damaged"));
    EXPECT_EQ(messageOf(whole, 3), "The file has no such page.");
}

TEST_F(DamagedFiles, AreRefusedWhenTheyHoldTooFewOfTheRowsThatTheyClaim) {
    constexpr int HeightPosition = 22;
    constexpr int BitCountPosition = 28;
    QByteArray bitmap = Save("a.bmp", Photo(64, 64));
    qToLittleEndian<int32_t>(1'000'000, bitmap.data() + HeightPosition);
    EXPECT_THROW(Load("a.bmp", bitmap), EFormatError);
    qToLittleEndian<int32_t>(64 * 16, bitmap.data() + HeightPosition);
    EXPECT_TRUE(IsRefusedOrIncomplete("a.bmp", bitmap));
    // Its rows are small on file, but each pixel takes a byte in memory and another of alpha.
    TIOParamsVals oneBit;
    oneBit.BitsPerSample = 1;
    oneBit.SamplesPerPixel = 1;
    QByteArray narrow = Save("b.bmp", Photo(13, 64).Converted(ie1g), oneBit);
    ASSERT_EQ(qFromLittleEndian<uint16_t>(narrow.data() + BitCountPosition), 1);
    qToLittleEndian<int32_t>(8'388'365, narrow.data() + HeightPosition);
    EXPECT_THROW(Load("b.bmp", narrow), EFormatError);
    // A few bytes of header can claim any size.
    const QByteArray rows(2 * 8192, '\x80');
    EXPECT_THROW(Load("a.pgm", "P5 8192 8192 255\n" + rows), EFormatError);
    EXPECT_THROW(Load("a.wbmp", QByteArray::fromHex("0000c000c000") + rows.left(1024)), EFormatError);
}

TEST(DamagedPlainNumbers, KeepOnlyTheRowsWhoseLastNumberEndedBeforeTheCut) {
    const QByteArray whole = "P2 2 3 255\n10 200\n30 40\n50 60\n";
    const struct {
        int Kept;
        int Rows;
    } cuts[] = {{int(whole.indexOf("30")), 1},
                {int(whole.indexOf("50")), 2},
                // A number that reaches the end may have lost digits, so its row is lost.
                {int(whole.indexOf(" 40")) + 2, 1},
                {int(whole.indexOf("\n30")), 0},
                {int(whole.indexOf("200")) + 2, 0}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(whole.left(cut.Kept).toStdString());
        TIOParamsVals params;
        if (cut.Rows == 0) {
            EXPECT_THROW(Load("a.pgm", whole.left(cut.Kept), params), EFormatError);
            continue;
        }
        const TIEBitmap part = Load("a.pgm", whole.left(cut.Kept), params);
        EXPECT_TRUE(params.IsIncomplete);
        ASSERT_EQ(part.Height(), 3);
        EXPECT_EQ(part.GetPixels(1, 0), GrayRGB(200));
        EXPECT_EQ(part.GetAlpha(1, cut.Rows - 1), 255);
        EXPECT_EQ(part.GetAlpha(0, cut.Rows), 0);
    }
}

TEST(DamagedFileQuirks, ReadWhatRealWritersStore) {
    // A one-pixel GIF whose LZW codes start at 1 bit, as tracking pixels have it: clear, 1, end.
    const QByteArray gif = QByteArray::fromHex("47494638396101000100800000000000ffffff2c000000000100010000010136003b");
    TIOParamsVals params;
    const TIEBitmap pixel = Load("a.gif", gif, params);
    ASSERT_EQ(pixel.Width(), 1);
    EXPECT_EQ(pixel.GetPixels(0, 0), WhiteRGB);

    // An icon whose entry doubles the height as its bitmap header does, and which has no mask.
    constexpr int Side = 16;
    TByteWriter icon;
    icon.SetOrder(TByteOrder::Little);
    icon.U16(0).U16(1).U16(1).U8(Side).U8(2 * Side).U8(0).U8(0).U16(1).U16(32);
    icon.U32(40 + Side * Side * 4).U32(6 + 16);
    icon.U32(40).I32(Side).I32(2 * Side).U16(1).U16(32).U32(0).U32(Side * Side * 4).Fill(16);
    for (int i = 0; i < Side * Side; ++i)
        icon.U8(0).U8(0).U8(255).U8(255);
    const TIEBitmap red = Load("a.ico", icon.Take(), params);
    EXPECT_EQ(red.Width(), Side);
    EXPECT_EQ(red.Height(), Side);
    EXPECT_EQ(red.GetPixels(3, 5), PackRGB(255, 0, 0));
    EXPECT_FALSE(params.IsIncomplete);
}

namespace {

/// A file of a first page, and the same with one and two pages more, each written after the last.
template <typename TAppend> std::array<QByteArray, 3> GrowingFile(const QString& name, TAppend append) {
    std::array<QByteArray, 3> files = {Save(name, Poster(3))};
    TByteWriter out;
    out.Bytes(AsBytes(files[0]));
    for (int page = 1; page < 3; ++page) {
        TIOParamsVals params;
        params.ImageIndex = page;
        TProgressRec progress;
        append(out, Poster(3 + page), params, progress);
        files[page] = out.Data();
    }
    return files;
}

QByteArray DicomFrames(int count, TIEDicomCompression compression) {
    const std::array posters = {Poster(3).Converted(ie8g), Poster(4).Converted(ie8g), Poster(5).Converted(ie8g)};
    const std::array frames = {&posters[0], &posters[1], &posters[2]};
    TIOParamsVals params;
    params.SetDICOM_Compression(compression);
    TByteWriter out;
    TProgressRec progress;
    DICOMSaveFrames(out, std::span(frames).first(count), params, progress);
    return out.Take();
}

struct TCutFile {
    const char* Name;
    QByteArray Whole; ///< Of three pages.
    qsizetype Cut;
    int Pages; ///< That the cut file still shows.
    bool IsMissingPages;
};

} // namespace

TEST_F(DamagedFiles, TellWhenPagesThatTheFileAnnouncesAreLost) {
    const auto tiff = GrowingFile("a.tif", TIFFSaveStream);
    const auto dcx = GrowingFile("a.dcx", DCXSaveStream);
    const auto gif = GrowingFile("a.gif", GIFAppendFrameStream);
    const std::array<QByteArray, 3> plain = {DicomFrames(1, iedcUncompressed), DicomFrames(2, iedcUncompressed),
                                             DicomFrames(3, iedcUncompressed)};
    const QByteArray rle = DicomFrames(3, iedcRLE);
    TByteWriter icon;
    const TIOParamsVals iconParams;
    const std::array<TIconImage, 3> images = {{{Poster(3, 32, 32), 0, &iconParams},
                                               {Poster(4, 24, 24), 0, &iconParams},
                                               {Poster(5, 16, 16), 0, &iconParams}}};
    ICOSaveStreamMulti(icon, images, FProgress);
    const QByteArray ico = icon.Take();
    const auto iconOffset = [&](int image) {
        return qFromLittleEndian<uint32_t>(ico.constData() + 6 + 16 * image + 12);
    };
    // An animation that ends in the middle, without its trailer; a still picture that lacks only the trailer is not.
    const QByteArray still = Save("a.gif", Poster(3));
    const std::vector<TCutFile> files = {
        // The second page's link names the third one's directory, which has not arrived.
        {"a.tif", tiff[2], tiff[1].size(), 2, true},
        {"a.tif", tiff[2], (tiff[1].size() + tiff[2].size()) / 2, 2, true},
        {"a.dcx", dcx[2], dcx[1].size() + 4, 2, true},
        {"a.gif", gif[2], gif[1].size() - 1, 2, true},
        {"a.gif", gif[2], gif[2].size() - 3, 3, true},
        {"a.gif", still, still.size() - 1, 1, false},
        {"a.ico", ico, iconOffset(2), 2, true},
        {"a.ico", ico, (iconOffset(1) + iconOffset(2)) / 2, 2, true},
        {"a.dcm", plain[2], plain[1].size(), 2, true},
        // The last frame is shown as far as it arrived: nothing is lost but its rows.
        {"a.dcm", plain[2], (plain[1].size() + plain[2].size()) / 2, 3, false},
        {"a.dcm", rle, rle.lastIndexOf(QByteArray("\xFE\xFF\x00\xE0", 4)), 2, true},
    };
    for (const TCutFile& file : files) {
        SCOPED_TRACE(QStringLiteral("%1 cut at %2 of %3").arg(file.Name).arg(file.Cut).arg(file.Whole.size()));
        TIOParamsVals whole;
        Load(file.Name, file.Whole, whole);
        EXPECT_FALSE(whole.IsMissingPages || whole.IsIncomplete);
        const QByteArray cut = file.Whole.left(file.Cut);
        TIOParamsVals params;
        try {
            Load(file.Name, cut, params);
        } catch (const EFormatError& error) {
            ADD_FAILURE() << error.what();
            continue;
        }
        EXPECT_EQ(params.IsMissingPages, file.IsMissingPages);
        // Every page that the page strip counts can be shown; the one that arrived in part is marked.
        EXPECT_EQ(params.ImageCount, file.Pages);
        for (params.ImageIndex = 0; params.ImageIndex < file.Pages; ++params.ImageIndex) {
            TIOParamsVals page = params;
            EXPECT_NO_THROW(Load(file.Name, cut, page)) << params.ImageIndex;
        }
    }
}
