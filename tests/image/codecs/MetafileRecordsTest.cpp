#include "base/ByteWriter.h"
#include "image/codecs/wmf/Emf.h"
#include "tests/image/codecs/Pictures.h"

#include <bit>

namespace {

using EnhancedMetafiles = TCodecTest;

constexpr TRGB Red = PackRGB(255, 0, 0);
constexpr TRGB Blue = PackRGB(0, 0, 255);

int32_t ColorField(TRGB color) {
    return int32_t(TRGBToColor(color));
}

/// A record of 32-bit fields.
QByteArray Record(uint32_t type, std::initializer_list<int32_t> fields) {
    TByteWriter out;
    out.U32(type).U32(uint32_t(8 + 4 * fields.size()));
    for (const int32_t field : fields)
        out.I32(field);
    return out.Take();
}

/// An enhanced metafile of 96 x 48 pixels, in logical units ten times smaller.
QByteArray Metafile(std::initializer_list<QByteArray> records) {
    TByteWriter out;
    out.Bytes(Record(1, {0, 0, 96, 48, 0, 0, 2540, 1270, 0x464D4520, 0x10000, 0, 5, 2, 0, 0, 0, 960, 960, 254, 254}));
    for (const QByteArray& record : {Record(17, {8}), Record(9, {960, 480}), Record(11, {96, 48})})
        out.Bytes(record);
    for (const QByteArray& record : records)
        out.Bytes(record);
    out.Bytes(Record(14, {0, 16, 20}));
    out.PatchU32(48, uint32_t(out.Size()));
    return out.Take();
}

/// Selects a solid brush of the colour and no pen.
QByteArray Brush(TRGB color, int32_t number = 1) {
    return Record(39, {number, 0, ColorField(color), 0}) + Record(37, {number}) + Record(37, {int32_t(0x80000008)});
}

QByteArray Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Record(43, {left, top, right, bottom});
}

int Distance(TRGB a, TRGB b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

/// A font 30 pixels high.
QByteArray Font() {
    TByteWriter out;
    out.U32(82).U32(368).U32(1).I32(-300);
    for (int i = 0; i < 3; ++i)
        out.U32(0);
    out.U32(400).U32(0).U32(0);
    out.U16('A').U16('r').U16('i').U16('a').U16('l');
    out.Fill(368 - out.Size());
    return out.Take() + Record(37, {1});
}

int Inks(const TIEBitmap& drawn, int from, int to, TRGB ink) {
    int count = 0;
    for (int y = 0; y < drawn.Height(); ++y)
        for (int x = from; x < to; ++x)
            count += drawn.GetAlpha(x, y) != 0 && Distance(drawn.GetPixels(x, y), ink) < 64;
    return count;
}

} // namespace

TEST_F(EnhancedMetafiles, DrawGradientsBitmapsAndRegions) {
    // A bitmap of a red and a blue pixel, and one of a red and a white pixel, each after its header.
    const std::initializer_list<int32_t> redBlue = {40, 2, 1, 1 | 24 << 16, 0, 8, 0, 0, 0, 0, int32_t(0xFFFF0000), 0};
    const std::initializer_list<int32_t> redWhite = {40, 2, 1, 1 | 24 << 16,        0,     8, 0,
                                                     0,  0, 0, int32_t(0xFFFF0000), 0xFFFF};
    const auto withBitmap = [](uint32_t type, std::vector<int32_t> fields, std::initializer_list<int32_t> bitmap) {
        fields.insert(fields.end(), bitmap);
        TByteWriter out;
        out.U32(type).U32(uint32_t(8 + 4 * fields.size()));
        for (const int32_t field : fields)
            out.I32(field);
        return out.Take();
    };
    // The region of the whole picture.
    const std::initializer_list<int32_t> whole = {32, 1, 1, 16, 0, 0, 96, 48, 0, 0, 96, 48};
    const auto withRegion = [&](uint32_t type, std::vector<int32_t> fields) {
        return withBitmap(type, std::move(fields), whole);
    };
    struct TCase {
        const char* What;
        QByteArray File;
        QPoint At;
        TRGB Color;
        int Tolerance = 0;
    };
    const TCase cases[] = {
        {"a gradient across, at its left",
         Metafile({Record(118, {0, 0, 0, 0, 2, 1, 0, 0, 0, 0xFF00, 0, 960, 480, 0, 0xFF00, 0, 1})}),
         {1, 24},
         Red,
         8},
        {"the same at its right",
         Metafile({Record(118, {0, 0, 0, 0, 2, 1, 0, 0, 0, 0xFF00, 0, 960, 480, 0, 0xFF00, 0, 1})}),
         {94, 24},
         Blue,
         8},
        {"a gradient down, in its middle",
         Metafile({Record(118, {0, 0, 0, 0, 2, 1, 1, 0, 0, 0xFF00, 0, 960, 480, 0, 0xFF00, 0, 1})}),
         {10, 24},
         PackRGB(128, 0, 128),
         12},
        {"two triangles, red at the top",
         Metafile({Record(118, {0,   0,   0, 0,      4, 2,   2, 0,      0, 0xFF00, 0, 960, 0, 0xFF00, 0,
                                960, 480, 0, 0xFF00, 0, 480, 0, 0xFF00, 0, 1,      2, 0,   2, 3})}),
         {48, 1},
         Red,
         12},
        {"the same, blue at the bottom",
         Metafile({Record(118, {0,   0,   0, 0,      4, 2,   2, 0,      0, 0xFF00, 0, 960, 0, 0xFF00, 0,
                                960, 480, 0, 0xFF00, 0, 480, 0, 0xFF00, 0, 1,      2, 0,   2, 3})}),
         {48, 46},
         Blue,
         12},
        {"the same, on the edge between them",
         Metafile({Record(118, {0,   0,   0, 0,      4, 2,   2, 0,      0, 0xFF00, 0, 960, 0, 0xFF00, 0,
                                960, 480, 0, 0xFF00, 0, 480, 0, 0xFF00, 0, 1,      2, 0,   2, 3})}),
         {24, 12},
         PackRGB(191, 0, 64),
         16},
        {"a bitmap mirrored into a parallelogram",
         Metafile({withBitmap(79, {0, 0, 0, 0, 960, 0,   0,  0,   960, 480, 0, 0, 2, 1, 0, 0, 0,
                                   0, 0, 0, 0, 0,   140, 40, 180, 8,   0,   0, 0, 0, 0, 0, 0},
                              redBlue)}),
         {72, 24},
         Red,
         8},
        {"its other pixel",
         Metafile({withBitmap(79, {0, 0, 0, 0, 960, 0,   0,  0,   960, 480, 0, 0, 2, 1, 0, 0, 0,
                                   0, 0, 0, 0, 0,   140, 40, 180, 8,   0,   0, 0, 0, 0, 0, 0},
                              redBlue)}),
         {24, 24},
         Blue,
         8},
        {"a bitmap whose white is clear",
         Metafile({Brush(Blue), Rectangle(0, 0, 960, 480),
                   withBitmap(
                       116, {0, 0, 0, 0, 0, 0, 960, 480, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 108, 40, 148, 8, 2, 1},
                       redWhite)}),
         {72, 24},
         Blue},
        {"its red",
         Metafile({Brush(Blue), Rectangle(0, 0, 960, 480),
                   withBitmap(
                       116, {0, 0, 0, 0, 0, 0, 960, 480, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 108, 40, 148, 8, 2, 1},
                       redWhite)}),
         {24, 24},
         Red,
         8},
        {"a region's frame 5 pixels wide",
         Metafile({Record(39, {1, 0, ColorField(Red), 0}), withRegion(72, {0, 0, 0, 0, 48, 1, 50, 50})}),
         {2, 24},
         Red},
        {"and nothing within it",
         Metafile({Record(39, {1, 0, ColorField(Red), 0}), withRegion(72, {0, 0, 0, 0, 48, 1, 50, 50})}),
         {24, 24},
         WhiteRGB},
        {"a region inverted",
         Metafile({Brush(Red), Rectangle(0, 0, 480, 480), withRegion(73, {0, 0, 0, 0, 48})}),
         {24, 24},
         PackRGB(0, 255, 255)},
    };
    for (const TCase& c : cases) {
        const TIEBitmap drawn = Load("a.emf", c.File);
        ASSERT_EQ(QSize(drawn.Width(), drawn.Height()), QSize(96, 48)) << c.What;
        const TRGB color = drawn.GetAlpha(c.At.x(), c.At.y()) == 0 ? WhiteRGB : drawn.GetPixels(c.At.x(), c.At.y());
        EXPECT_LE(Distance(color, c.Color), c.Tolerance) << c.What << ": " << testing::PrintToString(color);
        if (c.Color != WhiteRGB) {
            EXPECT_EQ(drawn.GetAlpha(c.At.x(), c.At.y()), 255) << c.What;
        }
    }
}

TEST_F(EnhancedMetafiles, MixPensAndBrushesWithWhatLiesBelow) {
    const TRGB yellow = PackRGB(255, 255, 0);
    const TRGB magenta = PackRGB(255, 0, 255);
    const struct {
        int Mix;
        TRGB Below, Brush, Drawn;
    } cases[] = {
        {13, Red, Blue, Blue},                // The brush's colour.
        {6, Red, Blue, PackRGB(0, 255, 255)}, // The opposite of what lies below.
        {7, Red, Blue, magenta},              // Either, not both.
        {9, yellow, magenta, Red},            // Both.
        {15, Red, Blue, magenta},             // Either.
        {11, Red, Blue, Red},                 // Nothing.
        {16, Red, Blue, WhiteRGB},
        {1, Red, Blue, BlackRGB},
    };
    for (const auto& c : cases) {
        const TIEBitmap drawn = Load("a.emf", Metafile({Brush(c.Below), Rectangle(0, 0, 960, 480), Record(20, {c.Mix}),
                                                        Brush(c.Brush, 2), Rectangle(0, 0, 480, 480)}));
        EXPECT_EQ(drawn.GetPixels(24, 24), c.Drawn) << c.Mix;
        EXPECT_EQ(drawn.GetPixels(72, 24), c.Below) << c.Mix;
    }
}

TEST_F(EnhancedMetafiles, DrawTextsClippedOnOpaqueCellsAndSeveralAtOnce) {
    // "HH" with its letters 70 pixels apart, clipped to the left half.
    const QByteArray clipped = Metafile(
        {Font(), Record(84, {0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 76, 4, 0, 0, 480, 480, 80, 'H' | 'H' << 16, 700, 100})});
    TIEBitmap drawn = Load("a.emf", clipped);
    EXPECT_GT(Inks(drawn, 0, 30, BlackRGB), 0);
    EXPECT_EQ(Inks(drawn, 48, 96, BlackRGB), 0);
    // Two texts of one record, one at each side, with the background colour behind their cells.
    const TRGB green = PackRGB(0, 255, 0);
    const QByteArray two = Metafile({Font(), Record(18, {2}), Record(25, {ColorField(green)}),
                                     Record(97, {0, 0, 0, 0,   1, 0, 0,   2, 0, 0, 1, 120, 0, 0,   0,
                                                 0, 0, 0, 700, 0, 1, 124, 0, 0, 0, 0, 0,   0, 'H', 'H'})});
    drawn = Load("a.emf", two);
    EXPECT_GT(Inks(drawn, 0, 30, BlackRGB), 0);
    EXPECT_GT(Inks(drawn, 70, 96, BlackRGB), 0);
    EXPECT_EQ(Inks(drawn, 40, 65, BlackRGB), 0);
    EXPECT_GT(Inks(drawn, 0, 30, green), 0);
    EXPECT_GT(Inks(drawn, 70, 96, green), 0);
}
