#include "image/processing/Borders.h"
#include "image/processing/Colors.h"
#include "image/processing/Distortions.h"
#include "image/processing/Filters.h"
#include "image/processing/QuickEffects.h"
#include "image/processing/RedEye.h"
#include "image/processing/Selection.h"
#include "image/processing/Shadows.h"

#include <gtest/gtest.h>

namespace {

TIEBitmap Filled(int width, int height, TRGB color) {
    TIEBitmap bitmap(width, height, ie24RGB);
    bitmap.Fill(TRGBToColor(color));
    return bitmap;
}

std::vector<int> Reds(const TIEBitmap& bitmap, int y = 0) {
    std::vector<int> reds;
    for (int x = 0; x < bitmap.Width(); ++x)
        reds.push_back(bitmap.GetPixels(x, y).r);
    return reds;
}

TIEBitmap GrayRow(const std::vector<int>& levels) {
    TIEBitmap bitmap(std::ssize(levels), 1, ie8g);
    std::ranges::copy(levels, bitmap.ScanLine(0));
    return bitmap;
}

} // namespace

TEST(ImageProcessing, ChangesColors) {
    const struct {
        TImageOperation Operation;
        TRGB From;
        TRGB To;
    } cases[] = {
        {ConvertToGray, PackRGB(100, 200, 0), GrayRGB(163)},
        {[](auto& b) { IntensityRGBAll(b, 30, 0, -30); }, PackRGB(240, 9, 20), PackRGB(255, 9, 0)},
        {[](auto& b) { AdjustBrightnessContrastSaturation(b, 20, 0, 0); }, GrayRGB(100), GrayRGB(151)},
        {[](auto& b) { Contrast(b, -50); }, PackRGB(255, 0, 127), PackRGB(191, 64, 127)},
        {[](auto& b) { GammaCorrect(b, 2); }, GrayRGB(64), GrayRGB(128)},
        {[](auto& b) { HSVVar(b, 120, 0, 0); }, PackRGB(255, 0, 0), PackRGB(0, 255, 0)},
        {[](auto& b) { HSVVar(b, 0, -100, 0); }, PackRGB(200, 50, 0), GrayRGB(200)},
        {[](auto& b) { HSLVar(b, 0, -100, 0); }, PackRGB(200, 50, 0), GrayRGB(100)},
        {[](auto& b) { AdjustTemperature(b, 6500); }, PackRGB(10, 120, 250), PackRGB(10, 120, 250)},
    };
    for (const auto& c : cases) {
        TIEBitmap bitmap = Filled(1, 1, c.From);
        bitmap.SetAlpha(0, 0, 77);
        c.Operation(bitmap);
        EXPECT_EQ(TRGBToColor(bitmap.GetPixels(0, 0)), TRGBToColor(c.To)) << &c - cases;
        EXPECT_EQ(bitmap.GetAlpha(0, 0), 77);
    }
}

TEST(ImageProcessing, LooksAtNeighbours) {
    const struct {
        TImageOperation Operation;
        std::vector<int> From;
        std::vector<int> To;
    } cases[] = {
        {[](auto& b) { HistEqualize(b, 100); }, {10, 11, 12, 200}, {0, 85, 170, 255}},
        {[](auto& b) {
             ApplyFilter(b, {{0, 0, 0, 1, 2, 1, 0, 0, 0}, 4});
         },
         {0, 0, 100, 0},
         {0, 25, 50, 25}},
        {[](auto& b) { MorphFilter(b, 2, TMorphFilter::Maximum); }, {0, 0, 0, 9, 0, 0, 0}, {0, 9, 9, 9, 9, 9, 0}},
        {[](auto& b) { MorphFilter(b, 1, TMorphFilter::Open); }, {0, 9, 0, 9, 9, 9, 0}, {0, 0, 0, 9, 9, 9, 0}},
        {[](auto& b) { MorphFilter(b, 1, TMorphFilter::Close); }, {9, 0, 9, 0, 0, 0, 9}, {9, 9, 9, 0, 0, 0, 9}},
        {[](auto& b) { Blur(b, 3); }, {0, 0, 0, 0, 216, 0, 0, 0, 0}, {0, 8, 24, 48, 56, 48, 24, 8, 0}},
        {[](auto& b) { Sharpen(b, 100, 3); }, {50, 50, 50, 50, 77, 77, 77, 77}, {50, 49, 46, 40, 87, 81, 78, 77}},
    };
    for (const auto& c : cases) {
        TIEBitmap bitmap = GrayRow(c.From);
        c.Operation(bitmap);
        EXPECT_EQ(Reds(bitmap), c.To) << &c - cases;
    }
}

TEST(ImageProcessing, HiddenColorsStayHidden) {
    const TImageOperation operations[] = {
        [](auto& b) {
            ApplyFilter(b, {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9});
        },
        [](auto& b) { Sharpen(b, 100, 3); },
        [](auto& b) { MorphFilter(b, 2, TMorphFilter::Maximum); },
        [](auto& b) { Wave(b, 1.5, 5, 0, false); },
        [](auto& b) {
            Lens(b, {3, 0}, {4, 4}, 2);
        },
    };
    for (const TImageOperation& operation : operations) {
        TIEBitmap bitmap = GrayRow({255, 255, 255, 40, 40, 40, 40, 40});
        bitmap.AlphaChannel().FillRect(0, 0, 2, 0, 0);
        operation(bitmap);
        for (int x = 0; x < bitmap.Width(); ++x)
            EXPECT_TRUE(bitmap.GetAlpha(x, 0) == 0 || bitmap.GetPixels(x, 0).r == 40) << &operation - operations;
    }
}

TEST(ImageProcessing, RedEyesGoAndOtherRedsStay) {
    constexpr TRGB skin = PackRGB(224, 160, 130);
    constexpr TRGB red = PackRGB(190, 30, 40);
    TIEBitmap face = Filled(100, 100, skin);
    face.FillRect(20, 20, 25, 25, TRGBToColor(red));
    face.FillRect(30, 50, 60, 55, TRGBToColor(red));
    face.FillRect(0, 70, 30, 99, TRGBToColor(red));
    RemoveRedEyes(face);
    EXPECT_EQ(face.GetPixels(22, 22), PackRGB(35, 30, 40));
    EXPECT_EQ(face.GetPixels(40, 52), red) << "The lips";
    EXPECT_EQ(face.GetPixels(10, 80), red) << "The shirt";
    EXPECT_EQ(face.GetPixels(19, 22), skin);
}

TEST(ImageProcessing, ASelectionLimitsAndCrops) {
    QPainterPath ellipse;
    ellipse.addEllipse(10, 10, 20, 10);
    TIEBitmap bitmap = Filled(40, 30, BlackRGB);
    ApplyInSelection(bitmap, ellipse, [](TIEBitmap& part) { IntensityRGBAll(part, 255, 0, 0); });
    EXPECT_EQ(std::ranges::count(Reds(bitmap, 15), 255), 20);
    EXPECT_EQ(bitmap.GetPixels(10, 10), BlackRGB);

    const TIEBitmap part = CropSel(bitmap, ellipse);
    EXPECT_EQ(QSize(part.Width(), part.Height()), QSize(20, 10));
    EXPECT_EQ(std::pair(part.GetAlpha(0, 0), part.GetAlpha(10, 5)), (std::pair<uint8_t, uint8_t>(0, 255)));
    QPainterPath rectangle;
    rectangle.addRect(30, 20, 50, 50);
    EXPECT_FALSE(CropSel(bitmap, rectangle).HasAlphaChannel());
}

TEST(ImageProcessing, ShadowsLieOutsideOrInside) {
    TIEBitmap outer = Filled(30, 30, WhiteRGB);
    AddSoftShadow(outer, 10, {4, 4}, BlackRGB, 100);
    EXPECT_EQ(outer.Width(), 50);
    EXPECT_EQ(outer.GetPixels(6, 6), WhiteRGB);
    EXPECT_EQ(outer.GetPixels(37, 25), BlackRGB);
    EXPECT_GT(outer.GetAlpha(36, 25), outer.GetAlpha(5, 25));
    EXPECT_EQ(outer.GetAlpha(0, 0), 0);

    TIEBitmap inner = Filled(30, 30, WhiteRGB);
    AddInnerShadow(inner, 6, {}, BlackRGB);
    EXPECT_FALSE(inner.HasAlphaChannel());
    EXPECT_LT(inner.GetPixels(0, 15).r, 64);
    EXPECT_EQ(inner.GetPixels(15, 15), WhiteRGB);
}

TEST(ImageProcessing, BordersAndEffectsTakeAnySize) {
    for (int border = 0; border <= int(TBorder::Abstract); ++border) {
        TIEBitmap bitmap = Filled(200, 120, BlackRGB);
        AddBorder(bitmap, TBorder(border), WhiteRGB);
        EXPECT_GT(bitmap.GetPixels(0, 0).r, 200) << border;
        EXPECT_EQ(bitmap.GetPixels(100, 60), BlackRGB) << border;
        TIEBitmap dot(1, 1, ie1g);
        AddBorder(dot, TBorder(border), WhiteRGB);
    }
    for (int effect = 1; effect <= int(TQuickEffect::Flare); ++effect) {
        TIEBitmap dot = Filled(1, 1, PackRGB(40, 90, 200));
        ApplyQuickEffect(dot, TQuickEffect(effect));
        EXPECT_NE(dot.GetPixels(0, 0), PackRGB(40, 90, 200)) << effect;
    }
}
