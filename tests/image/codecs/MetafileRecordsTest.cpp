#include "base/ByteWriter.h"
#include "image/codecs/wmf/Emf.h"
#include "tests/image/codecs/Pictures.h"

#include <QRawFont>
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
    // A brush of a pattern over the whole picture, without a pen: of the bitmap of a red and a blue pixel, or of one
    // of 8 x 8 bits, each row of them `row`.
    const auto fillWithPattern = [&](const QByteArray& brush) {
        return brush + Record(37, {1}) + Record(37, {int32_t(0x80000008)}) + Rectangle(0, 0, 960, 480);
    };
    const QByteArray colorPattern = fillWithPattern(withBitmap(94, {1, 0, 32, 40, 72, 8}, redBlue));
    // A monochrome brush (93) or a pattern (94), its colours given as `usage` says, in a `table` after the header:
    // colours, indexes of the palette, or none.
    const auto bitPattern = [&](int32_t row, uint32_t type = 93, int32_t usage = 0,
                                std::vector<int32_t> table = {0, 0xFFFFFF}) {
        std::vector<int32_t> bitmap = {40, 8, 8, 1 | 1 << 16, 0, 32, 0, 0, 0, 0};
        bitmap.insert(bitmap.end(), table.begin(), table.end());
        const int32_t bitsPlace = 72 + 4 * int32_t(table.size());
        bitmap.insert(bitmap.end(), 8, row);
        std::vector<int32_t> fields = {1, usage, 32, bitsPlace - 32, bitsPlace, 32};
        fields.insert(fields.end(), bitmap.begin(), bitmap.end());
        TByteWriter out;
        out.U32(type).U32(uint32_t(8 + 4 * fields.size()));
        for (const int32_t field : fields)
            out.I32(field);
        return fillWithPattern(out.Take());
    };
    const TRGB green = PackRGB(0, 255, 0);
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
        {"a pattern of colours, as their mean", Metafile({colorPattern}), {24, 24}, PackRGB(128, 0, 128), 12},
        {"a pattern of set bits, in the background colour",
         Metafile({Record(25, {ColorField(green)}), bitPattern(0xFF)}),
         {24, 24},
         green},
        {"one of clear bits, in the text colour",
         Metafile({Record(24, {ColorField(Blue)}), bitPattern(0)}),
         {24, 24},
         Blue},
        {"a pattern of bits whose table has colours, in them",
         Metafile({Record(24, {ColorField(green)}), bitPattern(0xFF, 94, 0, {0xFF0000, 0xFF})}),
         {24, 24},
         Blue},
        {"one whose table has indexes of the palette, in the text colour",
         Metafile({Record(24, {ColorField(Blue)}), bitPattern(0, 94, 1, {0x10000})}),
         {24, 24},
         Blue},
        {"a monochrome brush without a table, by its clear bits",
         Metafile({Record(24, {ColorField(Blue)}), Record(25, {ColorField(green)}), bitPattern(0, 93, 2, {})}),
         {24, 24},
         Blue},
        {"the same, by its set bits",
         Metafile({Record(24, {ColorField(Blue)}), Record(25, {ColorField(green)}), bitPattern(0xFF, 93, 2, {})}),
         {24, 24},
         green},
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
    // Under a clip, the mix is still with what lies below.
    const TIEBitmap clipped =
        Load("a.emf", Metafile({Brush(Red), Rectangle(0, 0, 960, 480), Record(30, {0, 0, 480, 480}), Record(20, {6}),
                                Rectangle(0, 0, 960, 480)}));
    EXPECT_EQ(clipped.GetPixels(24, 24), PackRGB(0, 255, 255));
    EXPECT_EQ(clipped.GetPixels(72, 24), Red);
}

TEST_F(EnhancedMetafiles, MixBitmapsWithWhatLiesBelowAndLeaveThePaperWhereTheyChangeNothing) {
    // A bitmap of one pixel over the whole picture, whose left half is red below it.
    const auto over = [](uint32_t operation, TRGB pixel) {
        TByteWriter out;
        out.U32(81).U32(124);
        for (const int32_t field : {0, 0, 95, 47, 0, 0, 0, 0, 1, 1, 80, 40, 120, 4, 0})
            out.I32(field);
        out.U32(operation).I32(960).I32(480);
        for (const int32_t field : {40, 1, 1, 1 | 24 << 16, 0, 4, 0, 0, 0, 0})
            out.I32(field);
        out.U8(pixel.b).U8(pixel.g).U8(pixel.r).U8(0);
        return Metafile({Brush(Red), Rectangle(0, 0, 480, 480), out.Take()});
    };
    constexpr uint32_t Or = 0xEE0086, And = 0x8800C6, Xor = 0x660046;
    const std::optional<TRGB> paper;
    const struct {
        const char* What;
        QByteArray File;
        TRGB Left;
        std::optional<TRGB> Right;
    } cases[] = {
        {"black ORed", over(Or, BlackRGB), Red, paper},
        {"white ANDed", over(And, WhiteRGB), Red, paper},
        {"black XORed", over(Xor, BlackRGB), Red, paper},
        {"blue ORed", over(Or, Blue), PackRGB(255, 0, 255), Blue},
        {"black ANDed", over(And, BlackRGB), BlackRGB, BlackRGB},
        {"blue XORed", over(Xor, Blue), PackRGB(255, 0, 255), Blue},
    };
    for (const auto& c : cases) {
        const TIEBitmap drawn = Load("a.emf", c.File);
        EXPECT_EQ(drawn.GetPixels(24, 24), c.Left) << c.What;
        if (c.Right) {
            EXPECT_EQ(drawn.GetPixels(72, 24), *c.Right) << c.What;
        } else {
            EXPECT_EQ(drawn.GetAlpha(72, 24), 0) << c.What;
        }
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

namespace {

/// EMF+ records of a comment, each with its type, flags and data.
struct TPlusRecord {
    uint16_t Type;
    uint16_t Flags;
    QByteArray Data;
};

QByteArray Floats(std::initializer_list<float> values) {
    TByteWriter out;
    for (const float value : values)
        out.F32(value);
    return out.Take();
}

QByteArray Words(std::initializer_list<uint32_t> values) {
    TByteWriter out;
    for (const uint32_t value : values)
        out.U32(value);
    return out.Take();
}

QByteArray PlusComment(const std::vector<TPlusRecord>& records) {
    TByteWriter plus;
    plus.Text("EMF+");
    for (const TPlusRecord& r : records) {
        QByteArray data = r.Data;
        data.append(QByteArray(-data.size() & 3, '\0'));
        plus.U16(r.Type).U16(r.Flags).U32(uint32_t(12 + data.size())).U32(uint32_t(data.size())).Bytes(data);
    }
    TByteWriter out;
    out.U32(70).U32(uint32_t(12 + plus.Size())).U32(uint32_t(plus.Size())).Bytes(plus.Data());
    return out.Take();
}

/// The header of a file whose EMF+ records draw the picture, the other records only a likeness of it.
const TPlusRecord PlusHeader = {0x4001, 1, Words({0xDBC01002, 1, 96, 96})};

constexpr uint32_t Version = 0xDBC01002;
constexpr uint32_t RedArgb = 0xFFFF0000;
constexpr uint32_t BlueArgb = 0xFF0000FF;

TPlusRecord FillRect(QRectF rect, uint32_t argb = RedArgb) {
    return {0x400A, 0x8000,
            Words({argb, 1}) + Floats({float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height())})};
}

TPlusRecord SolidBrush(uint8_t number, uint32_t argb) {
    return {0x4008, uint16_t(0x100 | number), Words({Version, 0, argb})};
}

QByteArray PlusText(const QString& text) {
    TByteWriter out;
    for (const QChar c : text)
        out.U16(c.unicode());
    return out.Take();
}

/// A Windows metafile of 96 x 48 pixels whose left half is red.
QByteArray WindowsMetafile() {
    TByteWriter out;
    for (const uint16_t word :
         {0xCDD7, 0x9AC6, 0, 0, 0, 960,   480, 960, 0, 0,     0x56F1, 1,   9,   0x300, 40, 0,     1,
          7,      0,      0, 5, 0, 0x20B, 0,   0,   5, 0,     0x20C,  480, 960, 7,     0,  0x2FC, 0,
          0xFF,   0,      0, 4, 0, 0x12D, 0,   7,   0, 0x41B, 480,    480, 0,   0,     3,  0,     0})
        out.U16(word);
    return out.Take();
}

/// A Windows metafile of 96 x 48 pixels, whose text colour is blue, filled with a brush of the style and a pattern
/// of 8 x 8 bits, each row of them `row`, whose colour table is `clear` and `set`.
QByteArray WindowsPatternMetafile(uint16_t style, uint32_t clear, uint32_t set, uint8_t row) {
    std::vector<uint16_t> words = {0xCDD7, 0x9AC6, 0, 0, 0, 960, 480, 960, 0, 0};
    uint16_t checksum = 0;
    for (const uint16_t word : words)
        checksum ^= word;
    words.push_back(checksum);
    const auto add = [&](std::initializer_list<uint16_t> more) { words.insert(words.end(), more); };
    add({1, 9, 0x300, 0, 0, 1, 45, 0, 0});
    add({5, 0, 0x20B, 0, 0, 5, 0, 0x20C, 480, 960});
    const uint32_t text = TRGBToColor(Blue);
    add({5, 0, 0x209, uint16_t(text), uint16_t(text >> 16)});
    add({45, 0, 0x142, style, 0, 40, 0, 8, 0, 8, 0, 1, 1, 0, 0, 32, 0});
    add({0, 0, 0, 0, 0, 0, 0, 0, uint16_t(clear), uint16_t(clear >> 16), uint16_t(set), uint16_t(set >> 16)});
    for (int i = 0; i < 8; ++i)
        add({uint16_t(row | row << 8), uint16_t(row | row << 8)});
    add({4, 0, 0x12D, 0, 7, 0, 0x41B, 480, 960, 0, 0, 3, 0, 0});
    TByteWriter out;
    for (const uint16_t word : words)
        out.U16(word);
    return out.Take();
}

/// A font 30 pixels high.
const TPlusRecord PlusFont = {0x4008, 0x600, Words({Version}) + Floats({30}) + Words({2, 0, 0, 5}) + PlusText("Arial")};

} // namespace

TEST_F(EnhancedMetafiles, DrawEmfPlusRecords) {
    const QRectF left(0, 0, 48, 48);
    const QRectF whole(0, 0, 96, 48);
    // A pen 10 pixels wide, a square path over the right half, and a bitmap of a red and a blue pixel.
    const TPlusRecord pen = {0x4008, 0x201, Words({Version, 0, 0, 0}) + Floats({10}) + Words({Version, 0, RedArgb})};
    const TPlusRecord path = {0x4008, 0x302,
                              Words({Version, 4, 0}) + Floats({48, 0, 96, 0, 96, 48, 48, 48}) +
                                  QByteArray("\x00\x01\x01\x81", 4)};
    const TPlusRecord bitmap = {0x4008, 0x503, Words({Version, 1, 2, 1, 8, 0x26200A, 0, 0xFFFF0000, 0xFF0000FF})};
    const TPlusRecord gradient = {
        0x4008, 0x104, Words({Version, 4, 0, 4}) + Floats({0, 0, 96, 48}) + Words({RedArgb, BlueArgb, 0, 0})};
    const QByteArray held = WindowsMetafile();
    const TPlusRecord metafile = {0x4008, 0x505, Words({Version, 2, 2, uint32_t(held.size())}) + held};
    const TPlusRecord drawMetafile = {0x401A, 5, Words({0, 2}) + Floats({0, 0, 96, 48, 48, 0, 48, 24})};
    const QByteArray half = Floats({0.5, 0, 0, 0.5, 0, 0});
    // A closed curve through the corners of a square, which bulges 3 pixels beyond its sides.
    const TPlusRecord closedCurve = {
        0x4016, 0x8000, Words({RedArgb}) + Floats({0.5}) + Words({4}) + Floats({12, 12, 36, 12, 36, 36, 12, 36})};
    const TPlusRecord laterCurve = {0x4018, 1, Floats({0.5}) + Words({1, 1, 3}) + Floats({0, 24, 48, 24, 96, 24})};
    // A texture of a red and a blue pixel, each 48 pixels wide.
    const TPlusRecord texture = {0x4008, 0x106,
                                 Words({Version, 2, 2, 0}) + Floats({48, 0, 0, 48, 0, 0}) +
                                     Words({Version, 1, 2, 1, 8, 0x26200A, 0, RedArgb, BlueArgb})};
    // Red at the middle, blue at the edges.
    const TPlusRecord pathGradient = {0x4008, 0x106,
                                      Words({Version, 3, 0, 0, RedArgb}) + Floats({48, 24}) + Words({1, BlueArgb, 4}) +
                                          Floats({0, 0, 96, 0, 96, 48, 0, 48})};
    // The same with more of its data: colours from the edge to the centre, shares of the centre's colour over the
    // same way, or the scales of the part in the centre's colour.
    const auto pathGradientWith = [&](uint32_t flags, const QByteArray& more) {
        return TPlusRecord{0x4008, 0x106,
                           Words({Version, 3, flags, 0, RedArgb}) + Floats({48, 24}) + Words({1, BlueArgb, 4}) +
                               Floats({0, 0, 96, 0, 96, 48, 0, 48}) + more};
    };
    const TRGB green = PackRGB(0, 255, 0);
    const TPlusRecord presetColors =
        pathGradientWith(4, Words({3}) + Floats({0, 0.5, 1}) + Words({BlueArgb, 0xFF00FF00, RedArgb}));
    const TPlusRecord blendFactors = pathGradientWith(8, Words({3}) + Floats({0, 0.5, 1}) + Floats({0, 1, 1}));
    const TPlusRecord focusScales = pathGradientWith(0x40, Words({2}) + Floats({0.5, 0.5}));
    const TPlusRecord fillWithObject = {0x400A, 0, Words({6, 1}) + Floats({0, 0, 96, 48})};
    // The bitmap drawn from a source twice its width, under image attributes of a way to wrap it and a clamp colour.
    const auto wrapped = [&](uint32_t wrap) {
        return std::vector<TPlusRecord>{bitmap,
                                        {0x4008, 0x804, Words({Version, 0, wrap, 0xFF00FF00, 0, 0})},
                                        {0x401A, 3, Words({4, 2}) + Floats({0, 0, 4, 1, 0, 0, 96, 48})}};
    };
    // Half an inch that shows 96 units.
    const TPlusRecord inches = {0x4027, 0x400, Floats({0, 0, 0.5, 0.5, 0, 0, 96, 96}) + Words({1})};
    struct TCase {
        const char* What;
        std::vector<TPlusRecord> Records;
        QPoint At;
        TRGB Color;
        int Tolerance = 0;
    };
    const TCase cases[] = {
        {"rectangles of a colour", {FillRect(left)}, {24, 24}, Red},
        {"and nothing beside them", {FillRect(left)}, {72, 24}, WhiteRGB},
        {"an ellipse of a brush",
         {SolidBrush(0, BlueArgb), {0x400E, 0, Words({0}) + Floats({0, 0, 48, 48})}},
         {24, 24},
         Blue},
        {"and not its corner",
         {SolidBrush(0, BlueArgb), {0x400E, 0, Words({0}) + Floats({0, 0, 48, 48})}},
         {2, 2},
         WhiteRGB},
        {"a line of a pen", {pen, {0x400D, 1, Words({2}) + Floats({0, 24, 96, 24})}}, {48, 28}, Red},
        {"and not beyond its width", {pen, {0x400D, 1, Words({2}) + Floats({0, 24, 96, 24})}}, {48, 12}, WhiteRGB},
        {"a filled path", {path, {0x4014, 0x8002, Words({RedArgb})}}, {72, 24}, Red},
        {"a stroked path", {pen, path, {0x4015, 2, Words({1})}}, {95, 24}, Red},
        {"and not within it", {pen, path, {0x4015, 2, Words({1})}}, {72, 24}, WhiteRGB},
        {"a world transform", {{0x402A, 0, half}, FillRect(whole)}, {24, 12}, Red},
        {"and what it shrinks", {{0x402A, 0, half}, FillRect(whole)}, {72, 12}, WhiteRGB},
        {"one multiplied after it",
         {{0x402A, 0, half}, {0x402D, 0x2000, Floats({48, 0})}, FillRect(whole)},
         {72, 12},
         Red},
        {"a closed curve", {closedCurve}, {24, 10}, Red},
        {"and not beyond its bulge", {closedCurve}, {24, 6}, WhiteRGB},
        {"a curve from its second point", {pen, laterCurve}, {72, 24}, Red},
        {"and not before it", {pen, laterCurve}, {24, 24}, WhiteRGB},
        {"a texture", {texture, fillWithObject}, {24, 24}, Red, 8},
        {"and its next pixel", {texture, fillWithObject}, {72, 24}, Blue, 8},
        {"a path gradient's centre", {pathGradient, fillWithObject}, {48, 24}, Red, 8},
        {"and its edge", {pathGradient, fillWithObject}, {1, 1}, Blue, 8},
        {"a path gradient's colour halfway to its edge",
         {pathGradient, fillWithObject},
         {72, 24},
         PackRGB(128, 0, 128),
         16},
        {"and its preset colour there", {presetColors, fillWithObject}, {72, 24}, green, 16},
        {"and its centre's colour where the blend gives it all", {blendFactors, fillWithObject}, {66, 24}, Red, 16},
        {"and within its focus scales", {focusScales, fillWithObject}, {66, 24}, Red, 16},
        {"and beyond them, its edge", {focusScales, fillWithObject}, {1, 1}, Blue, 8},
        {"and its own edge where its preset colours are cut short",
         {pathGradientWith(4, Words({3}) + Floats({0})), fillWithObject},
         {1, 1},
         Blue,
         8},
        {"a container of its own units", {inches, FillRect(whole)}, {24, 12}, Red},
        {"and what it shrinks", {inches, FillRect(whole)}, {72, 12}, WhiteRGB},
        {"a transform restored",
         {{0x4025, 0, Words({7})}, {0x402A, 0, half}, {0x4026, 0, Words({7})}, FillRect(left)},
         {40, 40},
         Red},
        {"a clip", {{0x4032, 0, Floats({0, 0, 48, 48})}, FillRect(whole)}, {72, 24}, WhiteRGB},
        {"a clip that excludes", {{0x4032, 0x400, Floats({0, 0, 48, 48})}, FillRect(whole)}, {24, 24}, WhiteRGB},
        {"and keeps the rest", {{0x4032, 0x400, Floats({0, 0, 48, 48})}, FillRect(whole)}, {72, 24}, Red},
        {"a gradient's start", {gradient, {0x400A, 0, Words({4, 1}) + Floats({0, 0, 96, 48})}}, {1, 24}, Red, 8},
        {"and its end", {gradient, {0x400A, 0, Words({4, 1}) + Floats({0, 0, 96, 48})}}, {94, 24}, Blue, 8},
        {"a bitmap", {bitmap, {0x401A, 3, Words({0, 2}) + Floats({0, 0, 2, 1, 0, 0, 96, 48})}}, {20, 24}, Red, 8},
        {"and its other pixel",
         {bitmap, {0x401A, 3, Words({0, 2}) + Floats({0, 0, 2, 1, 0, 0, 96, 48})}},
         {76, 24},
         Blue,
         8},
        {"a bitmap mirrored into a parallelogram",
         {bitmap, {0x401B, 3, Words({0, 2}) + Floats({0, 0, 2, 1}) + Words({3}) + Floats({96, 0, 0, 0, 96, 48})}},
         {76, 24},
         Red,
         8},
        {"a bitmap clamped in a colour beyond its pixels", wrapped(4), {84, 24}, green},
        {"and its pixels", wrapped(4), {36, 24}, Blue, 8},
        {"a bitmap tiled beyond its pixels", wrapped(0), {60, 24}, Red, 8},
        {"and flipped across", wrapped(1), {60, 24}, Blue, 8},
        {"and flipped down, which a row does not show", wrapped(2), {60, 24}, Red, 8},
        {"a bitmap beyond its pixels without attributes",
         {bitmap, {0x401A, 3, Words({0, 2}) + Floats({0, 0, 4, 1, 0, 0, 96, 48})}},
         {84, 24},
         WhiteRGB},
        // Beside something else, since a metafile that is all there is to see is drawn as the whole picture.
        {"a metafile in a quarter", {metafile, drawMetafile, FillRect({0, 44, 4, 4})}, {60, 12}, Red},
        {"and its other half", {metafile, drawMetafile, FillRect({0, 44, 4, 4})}, {84, 12}, WhiteRGB},
        {"a pie's quarter", {{0x4010, 0x8000, Words({RedArgb}) + Floats({0, 90, 0, 0, 96, 48})}}, {60, 36}, Red},
        {"and not its other quarters",
         {{0x4010, 0x8000, Words({RedArgb}) + Floats({0, 90, 0, 0, 96, 48})}},
         {60, 12},
         WhiteRGB},
    };
    for (const TCase& c : cases) {
        const TIEBitmap drawn = Load("a.emf", Metafile({PlusComment({PlusHeader}), PlusComment(c.Records)}));
        ASSERT_EQ(QSize(drawn.Width(), drawn.Height()), QSize(96, 48)) << c.What;
        const TRGB color = drawn.GetAlpha(c.At.x(), c.At.y()) == 0 ? WhiteRGB : drawn.GetPixels(c.At.x(), c.At.y());
        EXPECT_LE(Distance(color, c.Color), c.Tolerance) << c.What << ": " << testing::PrintToString(color);
    }
}

TEST_F(EnhancedMetafiles, FillWindowsMetafilesWithPatternsOfTheirStyle) {
    constexpr uint16_t Pattern = 3, DibPattern = 5;
    const struct {
        const char* What;
        QByteArray File;
        TRGB Color;
    } cases[] = {
        // A pattern of one bit takes the text colour where its bits are clear, whatever colours its table gives.
        {"a pattern of clear bits", WindowsPatternMetafile(Pattern, 0xFFFFFF, 0, 0), Blue},
        {"a pattern of set bits", WindowsPatternMetafile(Pattern, 0xFFFFFF, 0, 0xFF), WhiteRGB},
        {"a pattern of a device-independent bitmap, in its colours",
         WindowsPatternMetafile(DibPattern, 0, 0xFF0000, 0xFF), Red},
    };
    for (const auto& c : cases) {
        const TIEBitmap drawn = Load("a.wmf", c.File);
        ASSERT_EQ(QSize(drawn.Width(), drawn.Height()), QSize(96, 48)) << c.What;
        const TRGB color = drawn.GetAlpha(48, 24) == 0 ? WhiteRGB : drawn.GetPixels(48, 24);
        EXPECT_EQ(color, c.Color) << c.What << ": " << testing::PrintToString(color);
    }
}

TEST_F(EnhancedMetafiles, DrawTheOtherRecordsOnlyWhereEmfPlusLeavesThemTo) {
    // Each EMF+ comment is followed by its likeness in other records: a blue rectangle over the whole picture.
    const QByteArray likeness = Brush(Blue) + Rectangle(0, 0, 960, 480);
    const TPlusRecord texture = {0x4008, 0x100, Words({Version, 2, 0, 0})};
    const struct {
        const char* What;
        QByteArray File;
        TRGB Left, Right;
    } cases[] = {
        {"EMF+ draws", Metafile({PlusComment({PlusHeader, FillRect({0, 0, 48, 48})}), likeness}), Red, WhiteRGB},
        {"EMF+ cannot draw",
         Metafile({PlusComment({PlusHeader, texture, {0x400A, 0, Words({0, 1}) + Floats({0, 0, 48, 48})}}), likeness}),
         Blue, Blue},
        {"EMF+ hands over", Metafile({PlusComment({PlusHeader, {0x4004, 0, {}}}), likeness}), Blue, Blue},
        // The path of the other records, begun while EMF+ draws, is stroked and filled by them.
        {"EMF+ strokes and fills their path",
         Metafile({PlusComment({PlusHeader, FillRect({0, 0, 48, 48})}), Brush(Blue), Record(59, {}),
                   Rectangle(0, 0, 960, 480), Record(60, {}), PlusComment({{0x4037, 0, {}}}),
                   Record(63, {0, 0, 0, 0})}),
         Blue, Blue},
        {"no EMF+", Metafile({likeness}), Blue, Blue},
    };
    for (const auto& c : cases) {
        const TIEBitmap drawn = Load("a.emf", c.File);
        const auto at = [&](int x) { return drawn.GetAlpha(x, 24) == 0 ? WhiteRGB : drawn.GetPixels(x, 24); };
        EXPECT_EQ(at(24), c.Left) << c.What;
        EXPECT_EQ(at(72), c.Right) << c.What;
    }
}

TEST_F(EnhancedMetafiles, WriteEmfPlusTexts) {
    const QByteArray laidOut = Metafile(
        {PlusComment({PlusHeader,
                      PlusFont,
                      {0x401C, 0x8000, Words({0xFF000000, 0xFFFFFFFF, 2}) + Floats({0, 0, 0, 0}) + PlusText("HH")}})});
    TIEBitmap drawn = Load("a.emf", laidOut);
    EXPECT_GT(Inks(drawn, 0, 40, BlackRGB), 0);
    // Characters each at its own place.
    const QByteArray placed = Metafile(
        {PlusComment({PlusHeader,
                      PlusFont,
                      {0x4036, 0x8000, Words({0xFF000000, 1, 0, 2}) + PlusText("HH") + Floats({0, 30, 70, 30})}})});
    drawn = Load("a.emf", placed);
    EXPECT_GT(Inks(drawn, 0, 30, BlackRGB), 0);
    EXPECT_EQ(Inks(drawn, 30, 65, BlackRGB), 0);
    EXPECT_GT(Inks(drawn, 70, 96, BlackRGB), 0);
    // The same by the glyph numbers of an installed font; those of a font that is not installed are left to the other
    // records, here a blue rectangle.
    const QString installed = "DejaVu Sans";
    const QList<uint32_t> glyphs = QRawFont::fromFont(QFont(installed)).glyphIndexesForString("H");
    ASSERT_EQ(glyphs.size(), 1);
    const auto glyphText = [&](const QString& family) {
        const TPlusRecord font = {0x4008, 0x600,
                                  Words({Version}) + Floats({30}) + Words({2, 0, 0, uint32_t(family.size())}) +
                                      PlusText(family)};
        const QString numbers(2, QChar(char16_t(glyphs[0])));
        return Metafile({PlusComment({PlusHeader,
                                      font,
                                      {0x4036, 0x8000,
                                       Words({0xFF000000, 0, 0, 2}) + PlusText(numbers) + Floats({0, 30, 70, 30})}}),
                         Brush(Blue) + Rectangle(0, 0, 960, 480)});
    };
    drawn = Load("a.emf", glyphText(installed));
    EXPECT_GT(Inks(drawn, 0, 30, BlackRGB), 0);
    EXPECT_EQ(Inks(drawn, 30, 65, BlackRGB), 0);
    EXPECT_GT(Inks(drawn, 70, 96, BlackRGB), 0);
    EXPECT_EQ(Inks(drawn, 0, 96, Blue), 0);
    drawn = Load("a.emf", glyphText("No Such Font"));
    EXPECT_EQ(drawn.GetPixels(40, 24), Blue);
}
