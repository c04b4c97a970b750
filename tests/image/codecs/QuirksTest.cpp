#include "image/codecs/coding/BitStreams.h"
#include "image/codecs/coding/Ccitt.h"
#include "image/codecs/coding/JpegMarkers.h"
#include "image/codecs/coding/Lzw.h"
#include "image/codecs/coding/PackBits.h"
#include "image/codecs/plain/RawBitmap.h"
#include "image/codecs/psd/Psd.h"
#include "image/codecs/tiff/IfdWriter.h"
#include "image/codecs/tiff/TiffTags.h"
#include "tests/image/codecs/Pictures.h"

#include <sys/resource.h>

// Files that the programs at hand do not write, built here from their formats.

namespace {

using TTags = std::map<uint16_t, std::vector<uint32_t>>;

QByteArray TiffFile(const TTags& tags, const QByteArray& strip) {
    TByteWriter out;
    const uint64_t link = TIETIFFIFDWriter::WriteHeader(out);
    TIETIFFIFDWriter page(out);
    page.WriteSingleLong(Tiff::StripOffsets, page.NextPosition());
    page.WriteSingleLong(Tiff::StripByteCounts, uint32_t(strip.size()));
    out.Bytes(strip);
    for (const auto& [tag, values] : tags)
        page.WriteIntegers(tag, ttLong, values);
    page.FinishPage(link);
    return out.Take();
}

struct TPsdFile {
    int Channels = 3;
    int Depth = 8;
    int Mode = 3; ///< RGB; 1 is grey.
    int Width = 1;
    QByteArray Icc;
    QByteArray Planes; ///< Uncompressed, each channel's rows after the other's.
    QByteArray Layers; ///< The section's content.
    bool HasRealMergedData = true;
};

QByteArray PsdFile(const TPsdFile& file) {
    TByteWriter out(TByteOrder::Big);
    out.Text("8BPS").U16(1).Fill(6).U16(uint16_t(file.Channels)).U32(1).U32(uint32_t(file.Width));
    out.U16(uint16_t(file.Depth)).U16(uint16_t(file.Mode)).U32(0);
    TByteWriter resources(TByteOrder::Big);
    if (!file.Icc.isEmpty())
        resources.Text("8BIM").U16(1039).U16(0).U32(uint32_t(file.Icc.size())).Bytes(file.Icc).Align(2);
    if (!file.HasRealMergedData)
        resources.Text("8BIM").U16(1057).U16(0).U32(5).U32(1).U8(0).Align(2);
    out.U32(uint32_t(resources.Size())).Bytes(resources.Data());
    out.U32(uint32_t(file.Layers.size())).Bytes(file.Layers).U16(0).Bytes(file.Planes);
    return out.Take();
}

QByteArray BmpFile(int width, int height, int bits, int compression, const char* tableAndRows) {
    TByteWriter out;
    out.U32(40)
        .I32(width)
        .I32(height)
        .U16(1)
        .U16(uint16_t(bits))
        .U32(compression)
        .Fill(12)
        .U32(bits <= 8 ? 2 : 0)
        .U32(0);
    return out.Bytes(QByteArray::fromHex(tableAndRows)).Take();
}

} // namespace

TEST(Lzw, GoesOnWithAFullTableUntilItIsCleared) {
    constexpr int Count = 5000;
    TBitWriter<TBitOrder::LowFirst> coded;
    coded.Write(256, 9);
    for (int i = 0; i < Count; ++i)
        coded.Write(i % 251, std::min<int>(std::bit_width(257u + i), 12));
    std::vector<uint8_t> out(Count);
    EXPECT_EQ(GIFLZWDecompress(AsBytes(coded.Finish()), 8, out), size_t(Count));
    EXPECT_EQ(out.back(), (Count - 1) % 251);
}

TEST(Lzw, StopsAtTheEndOfItsDataAndOfItsRoomAndRefusesUnknownCodes) {
    const QByteArray coded = TIFFLZWCompress(AsBytes(QByteArray(100'000, 'a')));
    std::vector<uint8_t> out(99'990);
    EXPECT_EQ(TIFFLZWDecompress(AsBytes(coded), out), out.size());
    EXPECT_EQ(std::ranges::count(out, 'a'), std::ssize(out));
    EXPECT_LT(TIFFLZWDecompress(AsBytes(coded.chopped(9)), out), out.size());
    EXPECT_THROW(TIFFLZWDecompress(AsBytes(QByteArray::fromHex("804b00")), out), EFormatError);
}

TEST(Lzw, CanBeReplacedForOneImageOrForAll) {
    const auto store = [](TBytes bytes, auto...) { return ToByteArray(bytes); };
    TSettingsGuard settings;
    settings->DefTIFF_LZWDECOMPFUNC = [](TBytes coded, std::span<uint8_t> out) {
        return size_t(std::ranges::copy(coded.first(out.size()), out.begin()).out - out.begin());
    };
    settings->DefGIF_LZWDECOMPFUNC = [](TBytes coded, int, std::span<uint8_t> out) {
        return GetGlobalImageSettings().DefTIFF_LZWDECOMPFUNC(coded, out);
    };
    TIOParamsVals params;
    params.TIFF_Compression = ioTIFF_LZW;
    params.TIFF_LZWCompFunc = store;
    params.GIF_LZWCompFunc = store;
    for (const char* name : {"a.tif", "a.gif"})
        EXPECT_TRUE(LooksLike(Load(name, Save(name, Poster(9), params)), Poster(9))) << name;
}

TEST(PackBitsCoding, SkipsTheControlByte128) {
    std::vector<uint8_t> out(4);
    EXPECT_EQ(UnpackBits(AsBytes(QByteArray::fromHex("80 0007 80 fd09")), out), 4u);
    EXPECT_EQ(out, (std::vector<uint8_t>{7, 9, 9, 9}));
}

TEST(FaxCoding, RecoversAtTheNextLineAndReadsUncompressedRuns) {
    const std::tuple<TCcittScheme, QByteArray, std::vector<uint8_t>> cases[] = {
        // Four white and four black; a row that breaks off after two white; eight black.
        {TCcittScheme::Group3,
         "000000000001 1011 011 000000000001 0111 000000001 000000000001 00110101 000101",
         {0x0F, 0, 0xFF}},
        {TCcittScheme::Group3, "1011 011 10011", {0x0F, 0}},
        {TCcittScheme::Group4, "0000001111 01 1 001 00000001 0 1", {0x64}},
    };
    for (auto [scheme, digits, expected] : cases) {
        THighFirstWriter coded;
        for (const char digit : digits.replace(" ", ""))
            coded.Write(digit == '1', 1);
        std::vector<uint8_t> rows(expected.size() + 1);
        rows.resize(CCITTDecode(AsBytes(coded.Finish()), scheme, 8, rows));
        EXPECT_EQ(rows, expected) << digits.constData();
    }
}

TEST(FaxCoding, LeavesWhiteWhatAnEndedPageLacksButNotWhatIsCutOff) {
    const QByteArray page = CCITTEncode(std::array<uint8_t, 2>{0x0F, 0x3C}, TCcittScheme::Group4, 8);
    std::vector<uint8_t> rows(4, 0xFF);
    EXPECT_EQ(CCITTDecode(AsBytes(page), TCcittScheme::Group4, 8, rows), 4);
    EXPECT_EQ(rows, (std::vector<uint8_t>{0x0F, 0x3C, 0, 0}));
    EXPECT_EQ(CCITTDecode(AsBytes(page.chopped(2)), TCcittScheme::Group4, 8, rows), 2);
}

TEST(TiffQuirks, ShowAsTheFormatSays) {
    using namespace Tiff;
    const std::tuple<TTags, const char*, TLevels> cases[] = {
        {{{BitsPerSample, {8}}, {PhotometricInterpretation, {0}}}, "00 10 ff", {{255, 239, 0}}},
        {{{BitsPerSample, {16}}, {PhotometricInterpretation, {1}}, {SampleFormat, {2}}},
         "0080 0000 ff7f",
         {{0, 128, 255}}},
        {{{BitsPerSample, {3}}, {PhotometricInterpretation, {1}}}, "1d00", {{0, 255, 72}}},
        {{{Compression, {5}}, {Predictor, {2}}, {PhotometricInterpretation, {1}}}, "80 10 20 20", {{0, 255, 0}}},
        {{{Compression, {2}}, {PhotometricInterpretation, {1}}}, "1f", {{0, 255, 255}}},
        {{{PhotometricInterpretation, {3}}, {ColorMap, {10, 200, 0, 0, 0, 0}}}, "40", {{10, 200, 10}}},
        {{{BitsPerSample, {8}}, {SamplesPerPixel, {3}}, {PhotometricInterpretation, {6}}, {ImageLength, {2}}},
         "01020304 8080 05000600 8080",
         {{1, 2, 5}, {3, 4, 6}}},
        // Floats of 24 bits, here in little-endian order: 0, 0.5 and 1.
        {{{BitsPerSample, {24}}, {PhotometricInterpretation, {1}}, {SampleFormat, {3}}},
         "000000 00003e 00003f",
         {{0, 128, 255}}},
        // LogL: the high bytes as they are, the low ones as a run; 1/8 and more than 1 of the luminance.
        {{{BitsPerSample, {16}}, {PhotometricInterpretation, {32844}}, {SampleFormat, {2}}, {Compression, {34676}}},
         "03003d40 8100",
         {{0, 90, 255}}},
    };
    for (auto [tags, strip, expected] : cases) {
        tags.insert({{ImageWidth, {3}}, {ImageLength, {1}}});
        EXPECT_EQ(Levels(Load("a.tif", TiffFile(tags, QByteArray::fromHex(strip)))), expected) << strip;
    }
}

TEST(TiffQuirks, IncludeOldJpegWhoseTablesAreInTags) {
    using namespace Tiff;
    constexpr uint32_t StripPosition = 8;
    const QByteArray jpeg = Save("a.jpg", Photo());
    TTags tags = {{ImageWidth, {37}},     {ImageLength, {21}}, {BitsPerSample, {8}},
                  {SamplesPerPixel, {3}}, {Compression, {6}},  {PhotometricInterpretation, {6}}};
    TByteReader in(AsBytes(jpeg), TByteOrder::Big);
    for (auto segment = Jpeg::NextSegment(in); segment->Code != Jpeg::StartOfScan; segment = Jpeg::NextSegment(in)) {
        const uint8_t id = segment->Data[0];
        const uint16_t tag = segment->Code == Jpeg::QuantizationTables ? JPEGQTables
                             : id >> 4                                 ? JPEGACTables
                                                                       : JPEGDCTables;
        // Both chroma components use the second table.
        if (segment->Code == Jpeg::QuantizationTables || segment->Code == Jpeg::HuffmanTables)
            tags[tag].resize(id % 2 ? 3 : 1, uint32_t(StripPosition + in.Position() - segment->Data.size() + 1));
    }
    tags[StripOffsets] = {uint32_t(StripPosition + in.Position())};
    EXPECT_TRUE(LooksLike(Load("a.tif", TiffFile(tags, jpeg)), Load("a.jpg", jpeg)));
    tags.erase(SamplesPerPixel);
    tags.erase(BitsPerSample);
    EXPECT_TRUE(LooksLike(Load("a.tif", TiffFile(tags, jpeg)), Load("a.jpg", jpeg)));
}

TEST(TiffQuirks, DoNotMakeASpotInkTransparency) {
    using namespace Tiff;
    TTags tags = {{ImageWidth, {1}},      {ImageLength, {1}},  {BitsPerSample, {8}},
                  {SamplesPerPixel, {5}}, {ExtraSamples, {0}}, {PhotometricInterpretation, {5}}};
    EXPECT_EQ(Load("a.tif", TiffFile(tags, "CMYK\x07")).GetAlpha(0, 0), 255);
    tags[ExtraSamples] = {2};
    EXPECT_EQ(Load("a.tif", TiffFile(tags, "CMYK\x07")).GetAlpha(0, 0), 7);
}

TEST(TiffQuirks, AreRefusedWhereTheyCannotBeShown) {
    using namespace Tiff;
    const TTags cases[] = {
        {{Compression, {34712}}},
        {{PhotometricInterpretation, {32844}}},
        {{PhotometricInterpretation, {3}}},
        {{BitsPerSample, {8, 8, 16}}, {SamplesPerPixel, {3}}},
        {{ImageLength, {30'000}}, {ImageWidth, {30'000}}, {BitsPerSample, {8}}, {Compression, {5}}},
        {{TileWidth, {1u << 30}}, {TileLength, {1u << 30}}},
    };
    for (TTags tags : cases) {
        tags.insert({{ImageWidth, {1}}, {ImageLength, {1}}});
        EXPECT_THROW(Load("a.tif", TiffFile(tags, "data")), EFormatError) << testing::PrintToString(tags);
    }
}

TEST(PngQuirks, GetNoRoomForAChunkThatClaimsMoreThanTheFileHolds) {
    // Found by fuzzing: 90 bytes, of which a text chunk claims 2^31.
    const QByteArray claim =
        QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAGQAAAAyCAIAAAFSUNl/f////3RFWHRTb2Z0d2FyZQBBZG9iZ"
                               "SBJbWFnZVJlYWR5ccllPAAAANBJREFUeNoMjr0A////////");
    constexpr qsizetype EndChunkSize = 12;
    const QByteArray picture = Save("a.png", Greys()).chopped(EndChunkSize) +
                               TByteWriter(TByteOrder::Big).U32(0x7fff'ffff).Bytes(QByteArray("tEXtKey")).Take();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long peakBefore = usage.ru_maxrss;
    EXPECT_THROW(Load("a.png", claim), EFormatError);
    EXPECT_TRUE(LooksLike(Load("a.png", picture), Greys()));
    getrusage(RUSAGE_SELF, &usage);
    constexpr long MostKilobytes = 64 << 10;
    EXPECT_LT(usage.ru_maxrss - peakBefore, MostKilobytes);
}

TEST(PsdQuirks, ShowAsTheFormatSays) {
    const QByteArray floats = QByteArray::fromHex("00000000 3f000000 3f800000");
    const std::tuple<TPsdFile, TLevels, bool> cases[] = {
        // A fourth channel is a selection that was kept, not transparency.
        {{.Channels = 4, .Width = 2, .Planes = QByteArray::fromHex("0ac8 1464 1e32 0000")}, {{10, 200}}, false},
        // Floats of light, from 0 to 1.
        {{.Channels = 1, .Depth = 32, .Mode = 1, .Width = 3, .Planes = floats}, {{0, 128, 255}}, false},
        {{.Depth = 32, .Planes = QByteArray::fromHex("3f800000 3f000000 00000000")}, {{255}}, false},
        {{.Channels = 2, .Depth = 32, .Mode = 1, .Width = 3, .Planes = floats + floats}, {{0, 128, 255}}, false},
        // A sample that is no number is dark.
        {{.Channels = 1, .Depth = 32, .Mode = 1, .Width = 2, .Planes = QByteArray::fromHex("7fc00000 3f800000")},
         {{0, 255}},
         false},
    };
    for (const auto& [file, expected, hasAlpha] : cases) {
        TIEBitmap bitmap;
        ASSERT_NO_THROW(bitmap = Load("a.psd", PsdFile(file))) << file.Planes.toHex().toStdString();
        EXPECT_EQ(Levels(bitmap), expected) << file.Planes.toHex().toStdString();
        EXPECT_EQ(bitmap.HasAlphaChannel(), hasAlpha) << file.Planes.toHex().toStdString();
    }
}

TEST(PsdQuirks, ComposeTheLayersOfADeepDocumentWhoseMergedPictureIsNone) {
    // One layer of two pixels, red and green, in the block that documents of 16 bits keep their layers in.
    TByteWriter layers(TByteOrder::Big);
    layers.I16(1).I32(0).I32(0).I32(1).I32(2).U16(4);
    const char* channels[][2] = {
        {"ffff", "ffffffff"}, {"0000", "ffff0000"}, {"0001", "0000ffff"}, {"0002", "00000000"}};
    for (const auto& [id, samples] : channels)
        layers.Bytes(QByteArray::fromHex(id)).U32(2 + 4);
    layers.Text("8BIMnorm").U8(255).U8(0).U8(0).U8(0).U32(12).U32(0).U32(0).U32(0);
    for (const auto& [id, samples] : channels)
        layers.U16(0).Bytes(QByteArray::fromHex(samples));
    TByteWriter section(TByteOrder::Big);
    section.U32(0).U32(0).Text("8BIMLr16").U32(uint32_t(layers.Size())).Bytes(layers.Data());
    const QByteArray white(3 * 2 * 2, '\xFF');
    for (const bool isReal : {true, false}) {
        const TIEBitmap bitmap = Load(
            "a.psd",
            PsdFile({.Depth = 16, .Width = 2, .Planes = white, .Layers = section.Data(), .HasRealMergedData = isReal}));
        EXPECT_EQ(bitmap.GetPixels(0, 0), isReal ? WhiteRGB : PackRGB(255, 0, 0));
        EXPECT_EQ(bitmap.GetPixels(1, 0), isReal ? WhiteRGB : PackRGB(0, 255, 0));
    }
    TIOParamsVals params;
    TProgressRec progress;
    EXPECT_EQ(PSDLoadLayers(AsBytes(PsdFile({.Depth = 16, .Width = 2, .Planes = white, .Layers = section.Data()})),
                            params, progress)
                  .size(),
              1);
}

TEST(PsdQuirks, ApplyAGreyProfileAtEveryDepth) {
    TSettingsGuard settings;
    settings->EnableCMS = true;
    const QByteArray linear = DisplayProfile({}, [](double level) { return level; });
    const TIEBitmap shallow = Load("a.psd", PsdFile({.Channels = 1, .Mode = 1, .Icc = linear, .Planes = "\x40"}));
    const TIEBitmap deep =
        Load("a.psd", PsdFile({.Channels = 1, .Depth = 16, .Mode = 1, .Icc = linear, .Planes = "\x40\x40"}));
    EXPECT_NEAR(shallow.GetPixels(0, 0).r, 137, 2);
    EXPECT_EQ(Levels(deep), Levels(shallow));
}

TEST(BmpQuirks, ShowAsTheFormatSays) {
    const std::pair<QByteArray, TLevels> cases[] = {
        {BmpFile(2, -1, 32, 3, "ff000000 00ff0000 0000ff00 11223300 44556600"), {{0x11, 0x44}}},
        {BmpFile(1, 1, 24, 1, "112233"), {{0x33}}},
        {BmpFile(2, 1, 16, 0, "007c 0040"), {{255, 131}}},
        {BmpFile(3, 1, 1, 0, "00001000 00002000 40"), {{0x10, 0x20, 0x10}}},
        {BmpFile(2, 1, 8, 0, "00001000 00002000 0109"), {{0x20, 0}}},
        // A run that is too long, a jump, and a jump out of the image.
        {BmpFile(3, 3, 4, 2, "00001000 00002000 0910 0000 00020101 0111 0002ffff"),
         {{0x10, 0x20, 0x10}, {0x10, 0x10, 0x10}, {0x20, 0x10, 0x20}}},
    };
    for (const auto& [file, expected] : cases)
        EXPECT_EQ(Levels(Load("a.dib", file)), expected);
    EXPECT_THROW(Load("a.dib", BmpFile(30'000, 30'000, 8, 1, "00000000 00000000 0001")), EFormatError);
}

TEST(IconQuirks, AreMadeUpForByTheDirectory) {
    const QByteArray directory = QByteArray::fromHex("0000 0100 0100 02 01 00 00 0100 1800 34000000 16000000");
    for (const auto [width, height, bits] : {std::array{2, 2, 24}, {2, 1, 24}, {0, 0, 24}, {2, 2, 0}}) {
        const TIEBitmap icon =
            Load("a.ico", directory + BmpFile(width, height, bits, 0, "000011 000022 0000 40000000"));
        EXPECT_EQ(Levels(icon), (TLevels{{0x11, 0xFF}}));
        EXPECT_EQ(icon.GetAlpha(1, 0), 0);
    }
}

TEST(TargaQuirks, ContinueAPacketInTheNextRowAndKeepTheExtensionArea) {
    const QByteArray mirrored = QByteArray::fromHex("00000b 0000000000 00000000 0200 0200 08 10 8207 0009");
    EXPECT_EQ(Levels(Load("a.tga", mirrored)), (TLevels{{9, 7}, {7, 7}}));
    TIOParamsVals params;
    params.TGA_Author = "Jo";
    params.TGA_Gamma = 1.8;
    params.TGA_Date = 45366.5;
    TIOParamsVals again;
    Load("a.tga", Save("a.tga", Photo(), params), again);
    EXPECT_EQ(std::tie(again.TGA_Author, again.TGA_Gamma, again.TGA_Date),
              std::tie(params.TGA_Author, params.TGA_Gamma, params.TGA_Date));
}

TEST(PcxQuirks, KeepTheColoursOfOneBitAndContinueARunInTheNextPlane) {
    EXPECT_TRUE(
        LooksLike(Load("a.pcx", Save("a.pcx", Poster(2), {.BitsPerSample = 1, .SamplesPerPixel = 1})), Poster(2)));
    const QByteArray file = Save("a.pcx", Photo(2, 1)).left(128) + QByteArray::fromHex("01 c302 c203");
    EXPECT_EQ(Load("a.pcx", file).GetPixels(1, 0), PackRGB(2, 2, 3));
}

TEST(PcxQuirks, HaveTheirPaletteWithoutItsMarkerAndAreGreyWithoutIt) {
    QByteArray file = Save("a.pcx", Poster(200, 99, 99), {.BitsPerSample = 8, .SamplesPerPixel = 1});
    file[file.size() - 769] = 10;
    EXPECT_TRUE(LooksLike(Load("a.pcx", file), Poster(200, 99, 99)));
    EXPECT_TRUE(Load("a.pcx", file.chopped(769)).IsGrayScale());
}

TEST(RawBitmaps, FollowTheLayoutThatTheCallerGives) {
    TIEBitmap bitmap(2, 1, ie24RGB);
    bitmap.SetPixels(0, 0, PackRGB(1, 2, 3));
    bitmap.SetPixels(1, 0, PackRGB(4, 5, 255));
    const std::pair<TRawBitmapOptions, QByteArray> cases[] = {
        {{coRGB, plInterleaved, 32}, QByteArray::fromHex("010203 0405ff 0000")},
        {{coBGR, plPlanar}, QByteArray::fromHex("03ff 0205 0104")},
        {{coRGB, plPlanar, 8, 0, dfTextHex}, "0001\n0004\n0002\n0005\n0003\n00FF\n"},
        {{coRGB, plInterleaved, 8, 0, dfTextDecimal}, "1\n2\n3\n4\n5\n255\n"},
    };
    for (const auto& [options, bytes] : cases) {
        TIOParamsVals params;
        static_cast<TRawBitmapOptions&>(params) = options;
        TProgressRec progress;
        TByteWriter out;
        BMPRAWSaveStream(out, bitmap, params, progress);
        EXPECT_EQ(out.Data(), bytes);
        params.BMPRAW_HeaderSize = 2;
        TIEBitmap read(2, 1, ie24RGB);
        BMPRAWLoadStream(AsBytes("99" + bytes), read, params, progress, false);
        EXPECT_TRUE(LooksLike(read, bitmap));
        EXPECT_THROW(BMPRAWLoadStream(AsBytes(bytes.left(5)), read, params, progress, false), EFormatError);
    }
}
