#include "base/Deflate.h"
#include "image/codecs/bmp/DesktopIcons.h"
#include "image/codecs/outside/Ciff.h"
#include "image/codecs/outside/Drawings.h"
#include "image/codecs/tiff/IfdWriter.h"
#include "image/codecs/tiff/Tiff.h"
#include "image/codecs/tiff/TiffTags.h"
#include "image/codecs/wmf/Wmf.h"
#include "tests/image/codecs/Pictures.h"

#include <QIcon>
#include <QtEndian>
#include <set>

namespace {

using OutsideLibraries = TCodecTest;

constexpr TRGB Red = PackRGB(255, 0, 0);

// These two metafiles are 96 x 48 pixels, and their left half is red.

QByteArray EnhancedMetafile() {
    TByteWriter out;
    const auto record = [&](uint32_t type, std::initializer_list<int32_t> fields) {
        out.U32(type).U32(uint32_t(8 + 4 * fields.size()));
        for (const int32_t field : fields)
            out.I32(field);
    };
    record(1, {0, 0, 96, 48, 0, 0, 2540, 1270, 0x464D4520, 0x10000, 0, 5, 2, 0, 0, 0, 960, 960, 254, 254});
    record(39, {1, 0, int32_t(TRGBToColor(Red)), 0});
    record(37, {1});
    record(43, {0, 0, 48, 48});
    record(14, {0, 16, 20});
    out.PatchU32(48, uint32_t(out.Size()));
    return out.Take();
}

struct TEmfRecord {
    uint32_t Type;
    std::vector<int32_t> Fields;
};

/// An enhanced metafile of 96 x 48 pixels that draws what its records say, in logical units ten times smaller.
QByteArray EnhancedMetafileOf(std::initializer_list<TEmfRecord> records) {
    TByteWriter out;
    const auto record = [&](const TEmfRecord& r) {
        out.U32(r.Type).U32(uint32_t(8 + 4 * r.Fields.size()));
        for (const int32_t field : r.Fields)
            out.I32(field);
    };
    record({1, {0, 0, 96, 48, 0, 0, 2540, 1270, 0x464D4520, 0x10000, 0, 5, 2, 0, 0, 0, 960, 960, 254, 254}});
    record({17, {8}});
    record({9, {960, 480}});
    record({11, {96, 48}});
    for (const TEmfRecord& r : records)
        record(r);
    record({14, {0, 16, 20}});
    out.PatchU32(48, uint32_t(out.Size()));
    return out.Take();
}

QByteArray PlaceableMetafile(std::initializer_list<uint16_t> moreRecords = {}) {
    TByteWriter out;
    const auto words = [&](std::initializer_list<uint16_t> values) {
        for (const uint16_t value : values)
            out.U16(value);
    };
    words({0xCDD7, 0x9AC6, 0, 0, 0, 960, 480, 960, 0, 0, 0x56F1});
    words({1, 9, 0x300, 40, 0, 1, 7, 0, 0});
    words({5, 0, 0x20B, 0, 0, 5, 0, 0x20C, 480, 960});
    words({7, 0, 0x2FC, 0, 0xFF, 0, 0, 4, 0, 0x12D, 0});
    words({7, 0, 0x41B, 480, 480, 0, 0});
    words(moreRecords);
    words({3, 0, 0});
    return out.Take();
}

/// A sensor of 64 x 48 cells that saw red, held upright.
QByteArray DigitalNegative() {
    using namespace Tiff;
    TByteWriter out;
    const uint64_t link = TIETIFFIFDWriter::WriteHeader(out);
    TIETIFFIFDWriter page(out);
    page.WriteSingleLong(StripOffsets, page.NextPosition());
    for (int cell = 0; cell < 64 * 48; ++cell)
        out.U16(cell % 2 == 0 && cell / 64 % 2 == 0 ? 60'000 : 500);
    const std::pair<uint16_t, std::vector<uint32_t>> shorts[] = {{ImageWidth, {64}},
                                                                 {ImageLength, {48}},
                                                                 {BitsPerSample, {16}},
                                                                 {Compression, {1}},
                                                                 {PhotometricInterpretation, {32803}},
                                                                 {Orientation, {6}},
                                                                 {SamplesPerPixel, {1}},
                                                                 {RowsPerStrip, {48}},
                                                                 {StripByteCounts, {64 * 48 * 2}},
                                                                 {33421, {2, 2}}};
    for (const auto& [tag, values] : shorts)
        page.WriteIntegers(tag, ttShort, values);
    page.WriteIntegers(33422, ttByte, {0, 1, 1, 2});
    page.WriteIntegers(DNGVersion, ttByte, {1, 4, 0, 0});
    page.WriteString(271, "Maker");
    page.WriteString(272, "Model");
    page.FinishPage(link);
    return out.Take();
}

} // namespace

TEST_F(OutsideLibraries, DrawSvgAtItsOwnSizeWithTransparency) {
    const QByteArray svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 2"><path d="M0 0h2v2H0z" fill="red" opacity=".5"/></svg>)";
    for (const QByteArray& file : {svg, Deflate(AsBytes(svg), TDeflateWrapper::Gzip)}) {
        const TIEBitmap drawn = Load("a.svgz", file);
        EXPECT_EQ(QSize(drawn.Width(), drawn.Height()), QSize(4, 2));
        EXPECT_EQ(drawn.GetPixels(1, 1), Red);
        EXPECT_NEAR(drawn.GetAlpha(1, 1), 128, 1);
        EXPECT_EQ(drawn.GetAlpha(2, 1), 0);
    }
}

TEST_F(OutsideLibraries, DrawSvgWithOneSideGivenInTheProportionsOfItsViewBox) {
    const struct {
        const char* Size;
        QSize Drawn;
    } cases[] = {{R"(width="50")", {50, 100}}, {R"(height="1in")", {48, 96}}, {R"(width="100%")", {10, 20}}};
    for (const auto& c : cases) {
        const QByteArray svg = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" %1 viewBox="0 0 10 20">)"
                                              R"(<rect width="10" height="20" fill="red"/></svg>)")
                                   .arg(c.Size)
                                   .toUtf8();
        const TIEBitmap drawn = Load("a.svg", svg);
        EXPECT_EQ(QSize(drawn.Width(), drawn.Height()), c.Drawn) << c.Size;
        EXPECT_EQ(drawn.GetPixels(drawn.Width() - 1, drawn.Height() - 1), Red) << c.Size;
    }
}

TEST_F(OutsideLibraries, DrawMetafilesAtTheSizeThatIsAskedFor) {
    for (const QByteArray& file : {EnhancedMetafile(), PlaceableMetafile()}) {
        const TIEBitmap own = Load("a.wmf", file);
        ASSERT_EQ(QSize(own.Width(), own.Height()), QSize(96, 48));
        EXPECT_EQ(own.GetPixels(24, 24), Red);
        EXPECT_EQ(own.GetPixels(72, 24), WhiteRGB);
        EXPECT_EQ(own.GetAlpha(72, 24), 0);
        TIEBitmap larger;
        TIOParamsVals params;
        DrawMetafile(AsBytes(file), {200, -1}, WhiteRGB, true, larger, params, FProgress);
        ASSERT_EQ(larger.Height(), 100);
        EXPECT_EQ(larger.GetPixels(80, 80), Red);
        EXPECT_EQ(larger.GetAlpha(150, 50), 0);
    }
}

TEST_F(OutsideLibraries, MoveTheBarWhileTheRecordsOfALargeMetafilePlayAndStopThemOnCancel) {
    // Many rectangles in place of the last record of each; the end record stays last.
    const auto enlarged = [](QByteArray file, qsizetype endSize, const QByteArray& rectangle) {
        const QByteArray end = file.right(endSize);
        file.chop(endSize);
        return file + rectangle.repeated(10000) + end;
    };
    TByteWriter emfRectangle;
    emfRectangle.U32(43).U32(24).I32(0).I32(0).I32(48).I32(48);
    TByteWriter wmfRectangle;
    for (const uint16_t word : {7, 0, 0x41B, 480, 480, 0, 0})
        wmfRectangle.U16(word);
    QByteArray emf = enlarged(EnhancedMetafile(), 20, emfRectangle.Take());
    qToLittleEndian<uint32_t>(uint32_t(emf.size()), emf.data() + 48);
    const QByteArray wmf = enlarged(PlaceableMetafile(), 6, wmfRectangle.Take());
    for (const QByteArray& file : {emf, wmf}) {
        for (const int stopAt : {0, 30}) {
            SCOPED_TRACE(stopAt);
            std::set<int> told;
            std::atomic<bool> aborting = false;
            TProgressRec progress(
                [&](int percent) {
                    told.insert(percent);
                    aborting = stopAt > 0 && percent >= stopAt;
                },
                &aborting);
            TIEBitmap bitmap;
            TIOParamsVals params;
            if (stopAt == 0) {
                MetafileLoadStream(AsBytes(file), bitmap, params, progress, false);
                EXPECT_EQ(bitmap.GetPixels(24, 24), Red);
                EXPECT_GE(std::ranges::count_if(told, [](int percent) { return percent > 0 && percent < 100; }), 10);
            } else {
                EXPECT_THROW(MetafileLoadStream(AsBytes(file), bitmap, params, progress, false), EAborted);
                EXPECT_LT(*told.rbegin(), 100);
            }
        }
    }
}

TEST(MetafileProbes, KnowEachKindOfMetafile) {
    const QByteArray placeable = PlaceableMetafile();
    const QByteArray plain = placeable.mid(22);
    const QByteArray enhanced = EnhancedMetafile();
    EXPECT_TRUE(WMFProbe(AsBytes(placeable)) && WMFProbe(AsBytes(plain)));
    EXPECT_TRUE(EMFProbe(AsBytes(enhanced)));
    EXPECT_FALSE(WMFProbe(AsBytes(enhanced)) || EMFProbe(AsBytes(placeable)) || EMFProbe(AsBytes(plain)));
    EXPECT_FALSE(EMFProbe(AsBytes(enhanced.left(41))));
}

TEST_F(OutsideLibraries, DrawTheRecordsOfAWindowsMetafile) {
    struct TCase {
        const char* What;
        QByteArray File;
        QPoint Drawn;
        QPoint Blank;
    };
    const TCase cases[] = {
        {"a pie's upper right quarter",
         PlaceableMetafile({11, 0, 0x81A, 0, 720, 240, 960, 480, 960, 0, 480}),
         {80, 16},
         {80, 32}},
        {"a polygon in a moved window",
         PlaceableMetafile({5, 0, 0x20B, 0, 0xFE20, 10, 0, 0x324, 3, 0, 0, 480, 0, 480, 480}),
         {90, 10},
         {55, 40}},
        {"an ellipse under a clip",
         PlaceableMetafile({7, 0, 0x416, 240, 960, 0, 0, 7, 0, 0x418, 480, 960, 0, 480}),
         {72, 16},
         {72, 32}},
        {"an ellipse whose clip had a part cut out of it",
         PlaceableMetafile({7, 0, 0x415, 240, 960, 0, 0, 7, 0, 0x418, 480, 960, 0, 480}),
         {72, 32},
         {72, 16}},
        {"an ellipse clipped by a region",
         PlaceableMetafile({20,  0,   0x6FF, 0, 6, 0, 0,     0, 1, 2, 480,   240, 960, 480, 2,  240,
                            480, 480, 960,   2, 4, 0, 0x12C, 1, 7, 0, 0x418, 480, 960, 0,   480}),
         {72, 32},
         {72, 16}},
        {"a rectangle whose pen and brush leave what lies below as it is",
         PlaceableMetafile({4, 0, 0x104, 11, 7, 0, 0x41B, 480, 960, 0, 0}),
         {24, 24},
         {72, 24}},
        {"a text on the opaque background of its cells",
         PlaceableMetafile({5,   0, 0x201, 0xFF, 0, 4,      0,      0x102, 2, 28, 0, 0x2FB, 0xFED4, 0,      0, 0,
                            400, 0, 0,     0,    0, 0x7241, 0x6169, 0x6C,  0, 0,  0, 0,     0,      0,      0, 0,
                            0,   0, 0,     0,    0, 4,      0,      0x12D, 1, 7,  0, 0x521, 2,      0x4848, 0, 500}),
         {51, 2},
         {51, 45}},
        {"a bitmap of a white and a red pixel",
         PlaceableMetafile(
             {23, 0, 0xB41, 0x20, 0xCC, 1, 2, 0, 0, 480, 480, 0, 480, 12, 0, 2, 1, 1, 24, 0xFFFF, 0xFF, 0xFF00, 0}),
         {90, 24},
         {54, 24}},
    };
    for (const TCase& c : cases) {
        const TIEBitmap drawn = Load("a.wmf", c.File);
        EXPECT_EQ(drawn.GetPixels(c.Drawn.x(), c.Drawn.y()), Red) << c.What;
        EXPECT_EQ(drawn.GetPixels(c.Blank.x(), c.Blank.y()), WhiteRGB) << c.What;
    }
}

TEST_F(OutsideLibraries, DrawTheWindowsMetafileThatTheEmfPlusRecordsOfAnEnhancedOneDraw) {
    // GDI+ pads the placeable header to 24 bytes, and leaves it out of the metafile's size.
    QByteArray wmf = PlaceableMetafile();
    wmf.insert(22, QByteArray(2, '\0'));
    TByteWriter plus;
    plus.Text("EMF+");
    plus.U16(0x4008).U16(0x0500).U32(uint32_t(12 + 16 + wmf.size())).U32(uint32_t(16 + wmf.size()));
    plus.U32(0xDBC01002).U32(2).U32(2).U32(uint32_t(wmf.size() - 24)).Bytes(wmf).Align(4);
    plus.U16(0x401B).U16(0).U32(12 + 28).U32(28).Fill(28);
    TByteWriter out;
    const QByteArray header = EnhancedMetafile().left(88);
    out.Bytes(header).U32(70).U32(uint32_t(12 + plus.Size())).U32(uint32_t(plus.Size())).Bytes(plus.Data());
    out.U32(14).U32(20).U32(0).U32(16).U32(20);
    out.PatchU32(48, uint32_t(out.Size()));
    const TIEBitmap drawn = Load("a.emf", out.Data());
    ASSERT_EQ(QSize(drawn.Width(), drawn.Height()), QSize(96, 48));
    EXPECT_EQ(drawn.GetPixels(24, 24), Red);
    EXPECT_EQ(drawn.GetPixels(72, 24), WhiteRGB);
}

TEST_F(OutsideLibraries, DrawTheRecordsOfAnEnhancedMetafile) {
    const int32_t red = int32_t(TRGBToColor(Red));
    const int32_t half = std::bit_cast<int32_t>(0.5F);
    const int32_t twice = std::bit_cast<int32_t>(2.0F);
    // A picture of one red pixel, stretched over the rectangle from 0, 0 to 960, 480.
    const std::vector<int32_t> redPicture = {0,  0,   0, 0, 0,        0,   0,       0,  1, 1, 80,
                                             40, 120, 4, 0, 0xCC0020, 960, 480,     40, 1, 1, 1 | 24 << 16,
                                             0,  4,   0, 0, 0,        0,   0xFF0000};
    // Two red pixels over the same rectangle, through a mask that keeps what lies below the right one: the record's
    // fields, then the picture's header and bits, then the mask's header, colours and bits.
    const int32_t one = std::bit_cast<int32_t>(1.0F);
    std::vector<int32_t> maskedPicture = {
        0, 0, 0, 0, 0,   0,  960, 480, int32_t(0xAACC0020), 0, 0, one, 0, 0, one, 0, 0, 0, 0, 128, 40, 168,
        8, 0, 0, 0, 176, 48, 224, 4};
    maskedPicture.insert(maskedPicture.end(), {40, 2, 1, 1 | 24 << 16, 0, 8, 0, 0, 0, 0, 0xFF0000, 0xFF00});
    maskedPicture.insert(maskedPicture.end(), {40, 2, 1, 1 | 1 << 16, 0, 4, 0, 0, 2, 0, 0, 0xFFFFFF, 0x80});
    struct TCase {
        const char* What;
        QByteArray File;
        QPoint Drawn;
        QPoint Blank;
    };
    const TCase cases[] = {
        {"a pen 100 logical units wide is 10 pixels wide",
         EnhancedMetafileOf({{38, {1, 0, 100, 0, red}}, {37, {1}}, {27, {0, 240}}, {54, {960, 240}}}),
         {48, 20},
         {48, 12}},
        {"an extended pen likewise",
         EnhancedMetafileOf(
             {{95, {1, 0, 0, 0, 0, 0x10000, 100, 0, red, 0, 0}}, {37, {1}}, {27, {0, 240}}, {54, {960, 240}}}),
         {48, 28},
         {48, 36}},
        {"a stroked path that is left open",
         EnhancedMetafileOf({{38, {1, 0, 30, 0, red}},
                             {37, {1}},
                             {59, {}},
                             {27, {100, 100}},
                             {54, {400, 400}},
                             {54, {700, 100}},
                             {60, {}},
                             {64, {0, 0, 96, 48}}}),
         {25, 25},
         {40, 10}},
        {"a rectangle cut out of the clip",
         EnhancedMetafileOf({{39, {1, 0, red, 0}}, {37, {1}}, {29, {0, 0, 480, 480}}, {43, {0, 0, 960, 480}}}),
         {72, 24},
         {24, 24}},
        {"a region taken from the clip",
         EnhancedMetafileOf({{39, {1, 0, red, 0}},
                             {37, {1}},
                             {75, {48, 4, 32, 1, 1, 16, 0, 0, 96, 48, 0, 0, 48, 48}},
                             {43, {0, 0, 960, 480}}}),
         {72, 24},
         {24, 24}},
        {"a rectangle that cuts a region further",
         EnhancedMetafileOf({{39, {1, 0, red, 0}},
                             {37, {1}},
                             {75, {48, 5, 32, 1, 1, 16, 0, 0, 96, 48, 0, 0, 48, 48}},
                             {30, {240, 0, 960, 480}},
                             {43, {0, 0, 960, 480}}}),
         {36, 24},
         {60, 24}},
        {"a rectangle under a world transform",
         EnhancedMetafileOf({{39, {1, 0, red, 0}}, {37, {1}}, {35, {half, 0, 0, half, 0, 0}}, {43, {0, 0, 960, 480}}}),
         {24, 12},
         {72, 12}},
        {"a pen's width under a world transform",
         EnhancedMetafileOf({{38, {1, 0, 100, 0, red}},
                             {37, {1}},
                             {35, {twice, 0, 0, twice, 0, 0}},
                             {27, {0, 120}},
                             {54, {480, 120}}}),
         {48, 15},
         {48, 12}},
        {"a clip under a world transform",
         EnhancedMetafileOf({{39, {1, 0, red, 0}},
                             {37, {1}},
                             {35, {half, 0, 0, half, 0, 0}},
                             {30, {0, 0, 960, 960}},
                             {36, {0, 0, 0, 0, 0, 0, 1}},
                             {43, {0, 0, 960, 480}}}),
         {24, 24},
         {72, 24}},
        {"a clip under a quarter turn, reaching far beyond the picture",
         EnhancedMetafileOf(
             {{39, {1, 0, red, 0}},
              {37, {1}},
              {35,
               {0, std::bit_cast<int32_t>(1.0F), std::bit_cast<int32_t>(-1.0F), 0, std::bit_cast<int32_t>(480.0F), 0}},
              {30, {0, 0, 480, 2'000'000'000}},
              {36, {0, 0, 0, 0, 0, 0, 1}},
              {43, {0, 0, 960, 480}}}),
         {24, 24},
         {72, 24}},
        {"a clip by a path",
         EnhancedMetafileOf({{39, {1, 0, red, 0}},
                             {37, {1}},
                             {59, {}},
                             {43, {0, 0, 480, 480}},
                             {60, {}},
                             {67, {5}},
                             {43, {0, 0, 960, 480}}}),
         {24, 24},
         {72, 24}},
        {"a bitmap under a world transform",
         EnhancedMetafileOf({{35, {half, 0, 0, half, 0, 0}}, {81, redPicture}}),
         {24, 12},
         {72, 12}},
        {"a bitmap through a mask", EnhancedMetafileOf({{78, maskedPicture}}), {24, 24}, {72, 24}},
    };
    for (const TCase& c : cases) {
        const TIEBitmap drawn = Load("a.emf", c.File);
        ASSERT_EQ(QSize(drawn.Width(), drawn.Height()), QSize(96, 48)) << c.What;
        EXPECT_EQ(drawn.GetPixels(c.Drawn.x(), c.Drawn.y()), Red) << c.What;
        EXPECT_EQ(drawn.GetPixels(c.Blank.x(), c.Blank.y()), WhiteRGB) << c.What;
    }
    // A clip moved twice further than any device reaches, with a logical unit of 96 pixels, leaves nothing.
    const TIEBitmap far = Load("a.emf", EnhancedMetafileOf({{39, {1, 0, red, 0}},
                                                            {37, {1}},
                                                            {29, {0, 0, 480, 480}},
                                                            {9, {1, 1}},
                                                            {26, {INT32_MAX, INT32_MIN}},
                                                            {26, {INT32_MAX, INT32_MIN}},
                                                            {43, {0, 0, 960, 480}}}));
    EXPECT_EQ(QSize(far.Width(), far.Height()), QSize(96, 48));
    EXPECT_EQ(far.GetPixels(72, 24), WhiteRGB);
    // A text in a font turned as far as its field can say.
    std::vector<int32_t> turned = {1, -300, 0, INT32_MIN, 0, 400};
    turned.resize(368 / 4 - 2);
    const TIEBitmap text = Load(
        "a.emf", EnhancedMetafileOf(
                     {{82, turned}, {37, {1}}, {84, {0, 0, 0, 0, 1, 0, 0, 480, 240, 1, 76, 0, 0, 0, 0, 0, 0, 'H'}}}));
    EXPECT_EQ(QSize(text.Width(), text.Height()), QSize(96, 48));
    // A clip of no width under a turn and a magnification, reaching further than any picture, leaves nothing.
    const int32_t slant = std::bit_cast<int32_t>(60.0F);
    const int32_t upright = std::bit_cast<int32_t>(80.0F);
    const TIEBitmap thin = Load("a.emf", EnhancedMetafileOf({{39, {1, 0, red, 0}},
                                                             {37, {1}},
                                                             {35, {upright, slant, -slant, upright, 0, 0}},
                                                             {30, {100, -2'000'000'000, 100, 2'000'000'000}},
                                                             {43, {0, 0, 960, 480}}}));
    EXPECT_EQ(thin.GetPixels(24, 24), WhiteRGB);
    // A bitmap taken from further left than any picture reaches.
    std::vector<int32_t> farPicture = redPicture;
    farPicture[6] = INT32_MIN;
    const TIEBitmap taken = Load("a.emf", EnhancedMetafileOf({{81, farPicture}}));
    EXPECT_EQ(QSize(taken.Width(), taken.Height()), QSize(96, 48));
}

TEST_F(OutsideLibraries, DrawTheEnhancedMetafileThatAWindowsMetafileHoldsInItsEscapes) {
    // The enhanced metafile fills the right half of its left half, where the Windows metafile fills the left half; it
    // is drawn at the Windows metafile's size.
    QByteArray emf =
        EnhancedMetafileOf({{39, {1, 0, int32_t(TRGBToColor(Red)), 0}}, {37, {1}}, {43, {480, 0, 960, 480}}});
    qToLittleEndian<int32_t>(192, emf.data() + 16);
    qToLittleEndian<int32_t>(96, emf.data() + 20);
    QByteArray wmf = PlaceableMetafile();
    const qsizetype pieceSize = emf.size() / 2;
    for (qsizetype at = 0, end = wmf.size() - 6; at < emf.size(); at += pieceSize) {
        const QByteArray piece = emf.mid(at, pieceSize);
        TByteWriter escape;
        escape.U32(uint32_t(22 + piece.size() / 2)).U16(0x626).U16(0xF).U16(uint16_t(34 + piece.size()));
        escape.U32(0x43464D57).U32(1).U32(0x10000).U16(0).U32(0).U32(2).U32(uint32_t(piece.size()));
        escape.U32(uint32_t(emf.size() - at - piece.size())).U32(uint32_t(emf.size())).Bytes(piece);
        wmf.insert(end, escape.Data());
        end += escape.Data().size();
    }
    const TIEBitmap drawn = Load("a.wmf", wmf);
    EXPECT_EQ(QSize(drawn.Width(), drawn.Height()), QSize(96, 48));
    EXPECT_EQ(drawn.GetPixels(36, 12), Red);
    EXPECT_EQ(drawn.GetPixels(12, 12), WhiteRGB);
    EXPECT_EQ(drawn.GetPixels(72, 12), WhiteRGB);
}

TEST_F(OutsideLibraries, KeepTheCharacterSpacingOfAnEnhancedMetafileText) {
    // A font 30 pixels high, and two letters 70 pixels apart.
    std::vector<int32_t> font = {1, -300, 0, 0, 0, 400, 0, 0, 'A' | 'r' << 16, 'i' | 'a' << 16, 'l'};
    font.resize(368 / 4 - 2);
    const int32_t text[] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 76, 0, 0, 0, 0, 0, 80, 'H' | 'H' << 16, 700, 100};
    const QByteArray file =
        EnhancedMetafileOf({{82, font}, {37, {1}}, {84, std::vector<int32_t>(std::begin(text), std::end(text))}});
    const TIEBitmap drawn = Load("a.emf", file);
    const auto inks = [&](int from, int to) {
        int count = 0;
        for (int y = 0; y < drawn.Height(); ++y)
            for (int x = from; x < to; ++x)
                count += drawn.GetPixels(x, y) != WhiteRGB;
        return count;
    };
    EXPECT_GT(inks(0, 30), 0);
    EXPECT_EQ(inks(30, 70), 0);
    EXPECT_GT(inks(70, 96), 0);
}

TEST_F(OutsideLibraries, DrawTheRecordsOfAnEnhancedMetafileBeyondFaultsInItsFrame) {
    const int32_t red = int32_t(TRGBToColor(Red));
    // A comment that holds a Windows metafile, which runs on past the comment's end, and no end record.
    constexpr int32_t HeldMetafile = int32_t(0x80000001);
    QByteArray overrun = EnhancedMetafileOf(
        {{70, {8, 0x43494447, HeldMetafile}}, {39, {1, 0, red, 0}}, {37, {1}}, {43, {0, 0, 480, 480}}});
    overrun.chop(20);
    overrun.insert(88 + 12 + 16 + 16 + 20, QByteArray(8, '\xFF'));
    TIOParamsVals params;
    TIEBitmap drawn = Load("a.emf", overrun, params);
    EXPECT_EQ(drawn.GetPixels(24, 24), Red);
    EXPECT_EQ(drawn.GetPixels(72, 24), WhiteRGB);
    EXPECT_FALSE(params.IsIncomplete);
    // A record cut short: what came before it is shown, with the damage notice.
    QByteArray cut = EnhancedMetafileOf({{39, {1, 0, red, 0}}, {37, {1}}, {43, {0, 0, 480, 480}}, {43, {0, 0, 9, 9}}});
    cut.chop(20 + 8);
    drawn = Load("a.emf", cut, params);
    EXPECT_EQ(drawn.GetPixels(24, 24), Red);
    EXPECT_TRUE(params.IsIncomplete);
}

TEST_F(OutsideLibraries, FillWithAMonochromePatternInTheColoursOfTheDeviceContext) {
    // A pattern of set bits over the right half, with green as the background colour.
    std::initializer_list<uint16_t> records = {
        5,      0,      0x201,  0xFF00, 0, // The background colour.
        45,     0,      0x142,  3,      0,      40,     0,      8,      0, 8, 0,     1, 1, 0, 0,     32,  0,   0, 0,
        0,      0,      2,      0,      0,      0,                      // The brush.
        0,      0,      0xFFFF, 0x00FF,                                 // Its colours.
        0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, // Its rows.
        0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 4, 0, 0x12D, 1, 7, 0, 0x41B, 480, 960, 0, 480};
    const TIEBitmap drawn = Load("a.wmf", PlaceableMetafile(records));
    EXPECT_EQ(drawn.GetPixels(72, 24), PackRGB(0, 255, 0));
    EXPECT_EQ(drawn.GetPixels(24, 24), Red);
}

TEST_F(OutsideLibraries, ShowWhatAMetafileDrewBeforeARecordThatRunsPastItsEnd) {
    TIOParamsVals params;
    const TIEBitmap drawn = Load("a.wmf", PlaceableMetafile({0xFFFF, 0x0F00, 0x2FB}), params);
    EXPECT_TRUE(params.IsIncomplete);
    EXPECT_EQ(drawn.GetPixels(24, 24), Red);
    TIOParamsVals whole;
    Load("a.wmf", PlaceableMetafile(), whole);
    EXPECT_FALSE(whole.IsIncomplete);
    // With nothing drawn before it, there is nothing to show.
    QByteArray cutFirst = PlaceableMetafile();
    cutFirst.truncate(22 + 18 + 4);
    EXPECT_THROW(Load("a.wmf", cutFirst), EFormatError);
}

TEST(WindowsMetafiles, ShowTheSignsOfASymbolFont) {
    const auto text = [](uint16_t charset, char a, char b, char c) {
        return QString::fromUtf8(WmfToSvg(AsBytes(PlaceableMetafile({28,
                                                                     0,
                                                                     0x2FB,
                                                                     uint16_t(-200),
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     400,
                                                                     0,
                                                                     uint16_t(charset << 8),
                                                                     0,
                                                                     0,
                                                                     uint16_t(a | b << 8),
                                                                     uint16_t(c | 'b' << 8),
                                                                     'o' | 'l' << 8,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0, // The font.
                                                                     4,
                                                                     0,
                                                                     0x12D,
                                                                     1,
                                                                     7,
                                                                     0,
                                                                     0x521,
                                                                     1,
                                                                     'a',
                                                                     100,
                                                                     100})))); // Select it, and write an "a".
    };
    EXPECT_TRUE(text(2, 'S', 'y', 'm').contains(u'α'));
    EXPECT_TRUE(text(0, 'S', 'y', 'm').contains(u'α'));
    EXPECT_TRUE(text(0, 'A', 'r', 'i').contains(u">a<"));
}

TEST_F(OutsideLibraries, IncludeNoOtherFileAndKeepToTheNamedFormat) {
    const QByteArray secret = QFile::encodeName(FFolder.Write("secret.png", Save("secret.png", SolidImage(4, 4, Red))));
    const QByteArray drawing = "viewbox 0 0 4 4\nfill blue\nrectangle 0,0 4,4\n";
    EXPECT_EQ(Load("a.mvg", drawing).GetPixels(1, 1), PackRGB(0, 0, 255));
    const std::pair<const char*, QByteArray> files[] = {
        {"a.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><image width="4" height="4" href="file://)" +
             secret + "\"/></svg>"},
        {"a.mvg", drawing + "image over 0,0 4,4 '" + secret + "'\n"},
        {"a.mvg", drawing + "image over 0,0 4,4 'png:" + secret + "'\n"},
        {"a.mvg", drawing + "fill 'url(" + secret + ")'\nrectangle 0,0 4,4\n"},
        {"a.miff", Read("secret.png")},
    };
    for (const auto& [name, file] : files) {
        try {
            EXPECT_NE(Load(name, file).GetPixels(1, 1), Red) << file.constData();
        } catch (const EFormatError&) {
            // Refusing is as good.
        }
    }
}

bool IsNear(TRGB a, TRGB b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) <= 1;
}

/// 20 x 10 points, whose left half is red.
const QByteArray HalfRedPostScript = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n"
                                     "1 0 0 setrgbcolor 0 0 10 10 rectfill\n";

/// The same after a header that announces a preview picture, as some programs write them.
QByteArray WithPreviewHeader(const QByteArray& postScript) {
    constexpr uint32_t HeaderSize = 30;
    TByteWriter out;
    out.Text("\xC5\xD0\xD3\xC6").U32(HeaderSize).U32(uint32_t(postScript.size())).U32(0).U32(0).U32(0).U32(0);
    out.U16(0xFFFF).Bytes(postScript);
    return out.Take();
}

TEST_F(OutsideLibraries, DrawPostScriptPagesWithGhostscript) {
    const QByteArray twoPages = "%!PS\n<< /PageSize [20 10] >> setpagedevice\n0 setgray 0 0 5 5 rectfill showpage\n"
                                "0.5 setgray 0 0 20 10 rectfill showpage\n";
    const struct {
        QByteArray File;
        int Page;
        double Density;
        QSize Size;
        QPoint Sample;
        TRGB Color;
    } cases[] = {
        {HalfRedPostScript, 0, 0, {20, 10}, {2, 5}, Red},
        {HalfRedPostScript, 0, 0, {20, 10}, {15, 5}, WhiteRGB},
        {HalfRedPostScript, 0, 144, {40, 20}, {18, 2}, Red},
        {WithPreviewHeader(HalfRedPostScript), 0, 0, {20, 10}, {2, 5}, Red},
        {twoPages, 0, 0, {20, 10}, {15, 2}, WhiteRGB},
        {twoPages, 1, 0, {20, 10}, {15, 2}, PackRGB(128, 128, 128)},
    };
    for (const auto& c : cases) {
        TIOParamsVals params;
        params.ImageIndex = c.Page;
        if (c.Density > 0)
            params.Dict.Insert("PDF:Density", c.Density);
        const TIEBitmap drawn = Load("a.eps", c.File, params);
        ASSERT_EQ(QSize(drawn.Width(), drawn.Height()), c.Size) << c.File.constData();
        EXPECT_TRUE(IsNear(drawn.GetPixels(c.Sample.x(), c.Sample.y()), c.Color))
            << c.File.constData() << " at " << c.Sample.x() << ", " << c.Sample.y();
        EXPECT_EQ(params.DpiX, c.Density > 0 ? c.Density : 72);
    }
    EXPECT_THROW(Load("a.ps", "%!PS\n/nothing-such-operator\n"), EFormatError);
}

TEST_F(OutsideLibraries, GiveBackThePictureOfAnEpsOrPdfFileThatWeWrote) {
    const TIEBitmap photo = Photo(37, 21);
    TIOParamsVals params;
    params.PS_Compression = ioPS_RLE;
    const TIEBitmap drawn = Load("a.eps", Save("a.eps", photo, params));
    // As other readers do, the sheet is drawn within the bounding box that the file gives.
    ASSERT_EQ(QSize(drawn.Width(), drawn.Height()), QSize(595, 842));
    // The picture fills the width of the sheet from its top; the rest of the sheet stays white.
    const double scale = 595.0 / 37;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 37; ++x) {
            const TRGB sample = drawn.GetPixels(int((x + 0.5) * scale), int((y + 0.5) * scale));
            ASSERT_TRUE(IsNear(sample, photo.GetPixels(x, y))) << x << ", " << y;
        }
    }
    EXPECT_EQ(drawn.GetPixels(300, 600), WhiteRGB);

    // On paper of its own size, a point is a pixel.
    params.PS_PaperWidth = params.PDF_PaperWidth = photo.Width();
    params.PS_PaperHeight = params.PDF_PaperHeight = photo.Height();
    params.PDF_Compression = ioPDF_LZW;
    for (const char* name : {"a.eps", "a.pdf"})
        EXPECT_TRUE(LooksLike(Load(name, Save(name, photo, params)), photo, 1)) << name;
}

TEST_F(OutsideLibraries, LetPostScriptReachNoOtherFile) {
    const QByteArray secret = QFile::encodeName(FFolder.Write("secret.txt", "1 0 0 setrgbcolor"));
    const QByteArray written = QFile::encodeName(FFolder.Path("written.txt"));
    const QByteArray programs[] = {
        HalfRedPostScript + "(" + secret + ") run 0 0 20 10 rectfill\n",
        HalfRedPostScript + "(" + written + ") (w) file (x) writestring\n",
        HalfRedPostScript + "(" + written + ") deletefile\n",
        HalfRedPostScript + "(echo x > " + written + ") (w) file\n",
        HalfRedPostScript + "(%pipe%echo x > " + written + ") (w) file\n",
    };
    for (const QByteArray& program : programs) {
        try {
            EXPECT_EQ(Load("a.eps", program).GetPixels(15, 5), WhiteRGB) << program.constData();
        } catch (const EFormatError&) {
            // Refusing is as good.
        }
    }
    EXPECT_FALSE(QFile::exists(QFile::decodeName(written)));
}

TEST_F(OutsideLibraries, DevelopACameraFileUpright) {
    const QByteArray file = DigitalNegative();
    EXPECT_TRUE(TIFFIsRawCamera(AsBytes(file)));
    TIOParamsVals params;
    const TIEBitmap developed = Load("a.dng", file, params);
    ASSERT_EQ(QSize(developed.Width(), developed.Height()), QSize(48, 64));
    const TRGB middle = developed.GetPixels(24, 32);
    EXPECT_TRUE(middle.r > 200 && middle.b < 100) << testing::PrintToString(middle);
    EXPECT_EQ(params.EXIF_Model, "Model");
    EXPECT_EQ(params.EXIF_Orientation, 1);
    params.RAW_HalfSize = params.IsNativePixelFormat = true;
    const TIEBitmap half = Load("a.dng", file, params);
    EXPECT_EQ(std::pair(half.Width(), half.PixelFormat()), std::pair(24, ie48RGB));
}

TEST_F(OutsideLibraries, GiveTheDesktopsIconOfAFile) {
    const TIEBitmap picture = WithAlpha(Photo(32, 32), true);
    Shell("mkdir -p theme/32");
    Write("theme/index.theme", "[Icon Theme]\nDirectories=32\n[32]\nSize=32\n");
    Write("theme/32/text-plain.png", Save("a.png", picture));
    QIcon::setThemeSearchPaths({FFolder.Path()});
    QIcon::setThemeName("theme");
    EXPECT_TRUE(LooksLike(LoadFileShellIcon("notes.txt"), picture));
    EXPECT_TRUE(LoadFileShellIcon("song.mp3").IsEmpty());
    TByteWriter out;
    ASSERT_TRUE(WriteIconToStream(out, QIcon::fromTheme("text-plain")));
    EXPECT_TRUE(LooksLike(Load("a.ico", out.Data()), picture));
}

TEST(Ciff, GivesItsNamesAndPreviews) {
    TByteWriter heap;
    TByteWriter table;
    const auto record = [&](uint16_t kind, const QByteArray& data) {
        table.U16(kind).U32(uint32_t(data.size())).U32(uint32_t(heap.Size()));
        heap.Bytes(data);
    };
    record(0x080A, QByteArray("Canon\0EOS\0", 10));
    record(0x2007, Save("a.jpg", Photo(40, 30)));
    record(0x2008, Save("a.jpg", Photo(16, 12)));
    TByteWriter file;
    file.Text("II").U32(14).Text("HEAPCCDR").Bytes(heap.Data()).U16(3).Bytes(table.Data()).U32(uint32_t(heap.Size()));
    TIOParamsVals params;
    ASSERT_TRUE(CRWReadParams(AsBytes(file.Data()), params));
    EXPECT_EQ(params.EXIF_Model, "EOS");
    EXPECT_EQ(params.EXIF_Bitmap.Width(), 16);
    EXPECT_EQ(CRWLoadEmbeddedJPEG(AsBytes(file.Data())).Width(), 40);
}
