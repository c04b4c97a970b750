#include "image/core/IOParams.h"
#include "image/core/color/Quantizer.h"
#include "tests/image/core/Bitmaps.h"

#include <gtest/gtest.h>

namespace {

constexpr TIEPixelFormat AllFormats[] = {ie1g, ie8p, ie8g, ie16g, ie24RGB, ie32f, ieCMYK, ie48RGB, ieCIELab, ie32RGB};

int Distance(TRGB a, TRGB b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

int CountWhite(const TIEBitmap& bitmap) {
    int count = 0;
    for (const std::vector<int>& row : Levels(bitmap))
        count += int(std::ranges::count(row, 255));
    return count;
}

} // namespace

TEST(Conversion, KeepsBlackWhiteAndAlphaBetweenAllFormats) {
    TSettingsGuard settings;
    settings->UseCMYKProfile = false;
    TIEBitmap original = GrayImage({{0, 255, 255, 0, 0, 0, 255, 0, 255}, {255, 0, 0, 0, 255, 0, 0, 0, 0}});
    original.SetAlpha(8, 1, 33);
    for (const TIEPixelFormat from : AllFormats) {
        for (const TIEPixelFormat to : AllFormats) {
            TIEBitmap bitmap = original.Converted(from);
            bitmap.SetPixelFormat(to);
            EXPECT_EQ(bitmap.PixelFormat(), to);
            EXPECT_EQ(MeanDifference(bitmap, original), 0) << int(from) << " to " << int(to);
            EXPECT_EQ(bitmap.GetAlpha(8, 1), 33);
        }
    }
}

TEST(Conversion, WeighsColoursAndKeepsDeepSamples) {
    const TIEBitmap color = SolidImage(1, 1, PackRGB(200, 100, 50));
    EXPECT_EQ(*color.Converted(ie8g).ScanLine(0), 117);
    EXPECT_EQ(*color.Converted(ie16g).ScanLine<uint16_t>(0), 30184);
    EXPECT_NEAR(*color.Converted(ie32f).ScanLine<float>(0), 0.46137, 1e-5);
    EXPECT_FALSE(color.Converted(ieCMYK).IsGrayScale());
    EXPECT_FALSE(color.Converted(ieCIELab).IsGrayScale());

    TIEBitmap deep(1, 1, ie16g);
    deep.Fill(0x12FF);
    EXPECT_EQ(*deep.Converted(ie48RGB).Converted(ie16g).ScanLine<uint16_t>(0), 0x12FF);
    EXPECT_EQ(deep.GetPixels(0, 0), GrayRGB(0x12));
}

TEST(Conversion, ClipsFloatsAndAppliesTheGreyWindow) {
    TIEBitmap floats(4, 1, ie32f);
    std::ranges::copy(std::array{-0.5f, 0.5f, 1.5f, NAN}, floats.ScanLine<float>(0));
    EXPECT_EQ(Levels(floats.Converted(ie8g)), (TLevels{{0, 127, 255, 0}}));

    TIEBitmap gray = GrayImage({{10, 50, 75, 100, 200}});
    gray.BlackValue = 50;
    gray.WhiteValue = 100;
    gray.SetPixelFormat(ie24RGB);
    EXPECT_EQ(Levels(gray), (TLevels{{0, 0, 127, 255, 255}}));
    EXPECT_EQ(gray.WhiteValue, 0);
}

TEST(Conversion, ReducesToOneBitByEachMethod) {
    const struct {
        TIEDitherMethod method;
        uint8_t level;
        int whites;
        int tolerance;
    } cases[] = {
        {ieOrdered, 127, 31 * 16, 0}, {ieOrdered, 255, 63 * 16, 0}, {ieDithering, 64, 257, 16},
        {ieDithering, 255, 1024, 0},  {ieThreshold, 0, 0, 0},       {ieThreshold, 255, 1024, 0},
    };
    for (const auto& c : cases) {
        TIEBitmap bitmap = SolidImage(32, 32, GrayRGB(c.level));
        bitmap.DefaultDitherMethod = c.method;
        EXPECT_NEAR(CountWhite(bitmap.Converted(ie1g)), c.whites, c.tolerance)
            << int(c.method) << " at " << int(c.level);
    }
    EXPECT_EQ(Levels(GrayImage({{10, 20, 40, 50}}).Converted(ie1g)), (TLevels{{0, 0, 255, 255}}));
}

TEST(Conversion, ChoosesTheNearestAllowedFormat) {
    const std::pair<TIEPixelFormat, TIEPixelFormat> cases[] = {
        {ie1g, ie8g}, {ie32RGB, ie24RGB}, {ie16g, ie8g}, {ie8p, ie24RGB}};
    for (const auto& [from, to] : cases) {
        TIEBitmap bitmap(1, 1, from);
        EXPECT_FALSE(bitmap.CheckFormat({ie24RGB, ie8g}, false));
        EXPECT_TRUE(bitmap.CheckFormat({ie24RGB, ie8g}, true));
        EXPECT_EQ(bitmap.PixelFormat(), to);
    }
}

TEST(ColorSpaces, MatchPublishedValues) {
    // sRGB red is L* 53.2, a* 80.1, b* 67.2.
    EXPECT_EQ(BGRToCIELab(PackRGB(255, 0, 0)), (TCIELab{135, 80, 67}));
    EXPECT_LE(Distance(CIELabToBGR({136, 80, 67}), PackRGB(255, 0, 0)), 3);
    EXPECT_EQ(YCbCrToRGB(76, 85, 255), PackRGB(254, 0, 0));
    for (int level = 0; level < 256; level += 5) {
        const TRGB color = PackRGB(uint8_t(level), uint8_t(level * 7), uint8_t(255 - level));
        EXPECT_EQ(HSLToRGB(RGBToHSL(color)), color);
    }

    const uint8_t deep[] = {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A};
    TRGB shown{};
    DefaultConvertColor(deep, iecmsRGB48, &shown, iecmsBGR, 1);
    EXPECT_EQ(shown, PackRGB(0x12, 0x56, 0x9A));
    DefaultConvertColor(deep, iecmsRGB48_SE, &shown, iecmsBGR, 1);
    EXPECT_EQ(shown, PackRGB(0x34, 0x78, 0xBC));
}

TEST(ColorSpaces, ShowInkAsPrintedOrByFormula) {
    const TCMYK cyan{0, 255, 255, 255};
    EXPECT_EQ(CMYKToBGR({255, 255, 255, 255}), WhiteRGB);
    EXPECT_LE(Distance(CMYKToBGR(cyan), PackRGB(0, 174, 239)), 8);
    EXPECT_LE(Distance(CMYKToBGR(BGRToCMYK(PackRGB(150, 120, 100))), PackRGB(150, 120, 100)), 8);

    const uint8_t inks[] = {0, 0, 0, 0, 9, 9, 255, 0, 0, 0, 9, 9};
    std::array<TRGB, 2> row{};
    DefaultConvertColor(inks, iecmsCMYK6, row.data(), iecmsBGR, 2);
    EXPECT_EQ(row[1], CMYKToBGR(cyan));

    TSettingsGuard settings;
    settings->UseCMYKProfile = false;
    EXPECT_EQ(CMYKToBGR(cyan), PackRGB(0, 255, 255));
    EXPECT_EQ(BGRToCMYK(BlackRGB), (TCMYK{255, 255, 255, 0}));
}

TEST(IccProfile, ConvertsOnceAndCopiesRememberIt) {
    // Worked out from the two sets of primaries and curves.
    const TRGB wide = PackRGB(100, 150, 200);
    const TRGB onScreen = PackRGB(66, 151, 203);
    TIOParamsVals params;
    params.InputICCProfile.Assign_AdobeRGB1998();
    EXPECT_EQ(params.InputICCProfile.InputColorSpace(), "RGB ");
    EXPECT_TRUE(params.InputICCProfile.Description().contains("1998"));
    const auto converted = [&](const TIOParamsVals& with) {
        TRGB color{};
        DefaultConvertColor(&wide, iecmsBGR, &color, iecmsBGR, 1, &with);
        return color;
    };
    EXPECT_EQ(converted(params), wide);
    TSettingsGuard settings;
    settings->EnableCMS = true;
    EXPECT_LE(Distance(converted(TIOParamsVals(params)), onScreen), 1);

    TIEBitmap bitmap = SolidImage(3, 2, wide).Converted(ie48RGB);
    bitmap.SetAlpha(0, 0, 5);
    ASSERT_TRUE(params.InputICCProfile.ConvertBitmap(bitmap, ie24RGB, params.OutputICCProfile));
    EXPECT_LE(Distance(bitmap.GetPixels(2, 1), onScreen), 1);
    EXPECT_EQ(bitmap.GetAlpha(0, 0), 5);
    EXPECT_EQ(converted(TIOParamsVals(params)), wide);
}

TEST(IccProfile, LeavesImagesAloneThatItDoesNotDescribe) {
    TIEICC profile;
    profile.Assign_AdobeRGB1998();
    TIEBitmap gray = GrayImage({{7}});
    EXPECT_FALSE(profile.ConvertBitmap(gray, ie24RGB, TIEICC::sRGB()));

    const QByteArray cut = profile.Raw().left(140);
    profile.LoadFromBuffer(AsBytes(cut));
    TIEBitmap color = SolidImage(1, 1, GrayRGB(7));
    EXPECT_FALSE(profile.ConvertBitmap(color, ie24RGB, TIEICC::sRGB()));
    EXPECT_FALSE(profile.IsApplied());
    EXPECT_EQ(profile.Raw(), cut);
}

TEST(Quantizer, KeepsFewColoursExactly) {
    const TIEBitmap few = GradientImage(20, 10);
    const TIEBitmap indexed = few.Converted(ie8p);
    EXPECT_EQ(indexed.PaletteUsed, 200);
    EXPECT_EQ(MeanDifference(indexed, few), 0);
    EXPECT_EQ(indexed.Converted(ie24RGB).PaletteUsed, PaletteSize);

    TIEBitmap whiteFirst(1, 1, ie8p);
    whiteFirst.Palette[0] = WhiteRGB;
    TIERGBPalette palette{};
    const TIEQuantizer quantizer(whiteFirst, palette, 16);
    EXPECT_EQ(quantizer.GetRGBIndex(WhiteRGB), 0);
    EXPECT_EQ(palette[size_t(quantizer.GetRGBIndex(BlackRGB))], BlackRGB);
}

TEST(Quantizer, RampsGreysAndCutsColoursIntoCells) {
    TIEBitmap grays = GrayImage({{0, 17, 100, 255}}).Converted(ie24RGB);
    grays.PaletteUsed = 16;
    EXPECT_EQ(Levels(grays.Converted(ie8p)), (TLevels{{0, 17, 102, 255}}));
    TIEBitmap colors = SolidImage(3, 1, WhiteRGB);
    colors.SetPixels(0, 0, PackRGB(10, 0, 0));
    colors.SetPixels(1, 0, PackRGB(30, 0, 0));
    colors.PaletteUsed = 2;
    EXPECT_EQ(Levels(colors.Converted(ie8p)), (TLevels{{16, 16, 248}}));
}

TEST(Quantizer, StaysCloseWithEachMethod) {
    const struct {
        TColorReduction method;
        TIEPixelFormat format;
        int colors;
        double difference;
    } cases[] = {
        {TColorReduction::MedianCut, ie24RGB, 16, 17}, {TColorReduction::MedianCut, ie24RGB, 256, 5.5},
        {TColorReduction::NeuQuant, ie24RGB, 256, 5},  {TColorReduction::NeuQuant, ie48RGB, 5, 45},
        {TColorReduction::Automatic, ie8p, 16, 17},    {TColorReduction::Automatic, ie8g, 16, 8},
    };
    for (const auto& c : cases) {
        const TIEBitmap source = GradientImage(200, 150).Converted(c.format);
        TSettingsGuard settings;
        settings->ColorReductionAlgorithm = c.method;
        TIEBitmap indexed(200, 150, ie8p);
        const TIEQuantizer quantizer(source, indexed.Palette, c.colors);
        EXPECT_EQ(quantizer.ColorCount(), c.colors);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                indexed.ScanLine(y)[x] = uint8_t(quantizer.GetRGBIndex(source.GetPixels(x, y)));
        EXPECT_LT(MeanDifference(indexed, source), c.difference) << int(c.method) << " with " << c.colors;
    }
}

TEST(Conversion, GoesThroughTheColorFunctionOfTheSettings) {
    TSettingsGuard settings;
    settings->ConvertColorFunction = [](const void*, TIEColorSpace, void* out, TIEColorSpace, int width,
                                        const TIOParamsVals*) {
        std::fill_n(static_cast<TRGB*>(out), width, GrayRGB(7));
    };
    EXPECT_EQ(Levels(TIEBitmap(2, 1, ieCMYK).Converted(ie24RGB)), (TLevels{{7, 7}}));
}
