#include "image/core/bitmap/Orientation.h"
#include "image/core/bitmap/RawDump.h"
#include "image/core/bitmap/Resample.h"
#include "image/core/bitmap/Rotate.h"
#include "tests/image/core/Bitmaps.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

TIEBitmap Noise(int width, int height) {
    TIEBitmap bitmap(width, height, ie24RGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixels(x, y, ColorToTRGB(uint32_t(x * x * 31 + y * y * 17 + x * y) * 2654435761u >> 8));
    return bitmap;
}

/// What ImageMagick makes of an image. The result must have `size`.
TIEBitmap ByImageMagick(const TIEBitmap& bitmap, const QStringList& operations, QSize size) {
    QByteArray pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        pixels += ToByteArray({bitmap.ScanLine(y), size_t(bitmap.PackedRowLen())});
    const QStringList input = {"-size", QString("%1x%2").arg(bitmap.Width()).arg(bitmap.Height()), "-depth", "8",
                               "bgr:-"};
    const QByteArray result = RunProgram("convert", input + operations + QStringList{"bgr:-"}, pixels);
    return CopyFromMemory(AsBytes(result), size.width(), size.height(), ie24RGB, size.width() * 3);
}

} // namespace

TEST(Orientation, TurnsAsTheTagSaysInEveryPixelSize) {
    const char* const names[] = {"TopLeft", "TopRight", "BottomRight", "BottomLeft",
                                 "LeftTop", "RightTop", "RightBottom", "LeftBottom"};
    const TIEBitmap stored = Noise(131, 70).Converted(ie1g).Converted(ie24RGB);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QSize size = orientation < 5 ? QSize(131, 70) : QSize(70, 131);
        const TLevels upright =
            Levels(ByImageMagick(stored, {"-orient", names[orientation - 1], "-auto-orient"}, size));
        for (const TIEPixelFormat format : {ie1g, ie8p, ie16g, ie24RGB, ie32RGB, ie48RGB}) {
            TIEBitmap bitmap = stored.Converted(format);
            bitmap.SetAlphaChannel(stored.Converted(ie8g));
            ApplyOrientation(bitmap, orientation);
            EXPECT_TRUE(Levels(bitmap) == upright && Levels(bitmap.AlphaChannel()) == upright)
                << orientation << " in " << int(format);
        }
    }
}

TEST(Resample, AgreesWithImageMagick) {
    const std::pair<TResampleFilter, const char*> filters[] = {
        {rfTriangle, "Triangle"}, {rfHermite, "Hermite"},   {rfBell, "Quadratic"}, {rfBSpline, "Spline"},
        {rfLanczos3, "Lanczos"},  {rfMitchell, "Mitchell"}, {rfBicubic, "Catrom"}, {rfNearest, "Point"}};
    const TIEBitmap source = Noise(61, 47);
    for (const auto& [filter, name] : filters) {
        for (const QSize size : {QSize(19, 13), QSize(151, 53)}) {
            const QString geometry = QString("%1x%2!").arg(size.width()).arg(size.height());
            const TIEBitmap expected = ByImageMagick(source, {"-filter", name, "-resize", geometry}, size);
            for (const TIEPixelFormat format : {ie24RGB, ie48RGB, ie32RGB})
                EXPECT_LT(
                    MeanDifference(Resampled(source.Converted(format), size.width(), size.height(), filter), expected),
                    0.8)
                    << name << " " << geometry;
        }
    }
}

TEST(Resample, AveragesOrProjectsOneBitImages) {
    const TIEBitmap lines = GrayImage({{0, 255, 0, 255, 255, 255, 0, 0}}).Converted(ie1g);
    EXPECT_EQ(Levels(Resampled(lines, 4, 1, rfProjectBW)), (TLevels{{0, 0, 255, 0}}));
    EXPECT_EQ(Levels(Resampled(lines, 4, 1, rfProjectWB)), (TLevels{{255, 255, 255, 0}}));
    EXPECT_NEAR(Resampled(lines, 1, 1, rfFastLinear).GetPixels(0, 0).r, 140, 15);
}

TEST(Resample, KeepsTheShapeWhenAsked) {
    TIEBitmap strip(4000, 1, ie8g);
    strip.AlphaChannel();
    Resample(strip, 100, 100, rfBicubic, true);
    EXPECT_EQ(QSize(strip.Width(), strip.Height()), QSize(100, 1));
    EXPECT_TRUE(strip.AlphaChannel().Full());
}

TEST(Rotate, GoesCounterClockwiseOnAGrownCanvas) {
    TIEBitmap exact = GrayImage({{1, 2}});
    Rotate(exact, 450, ierBicubic, BlackRGB);
    EXPECT_EQ(Levels(exact), (TLevels{{2}, {1}}));

    const TRGB red = PackRGB(255, 0, 0);
    const TRGB green = PackRGB(0, 255, 0);
    for (const TIEAntialiasMode mode : {ierNone, ierFast, ierBicubic}) {
        TIEBitmap bar = SolidImage(100, 20, WhiteRGB);
        bar.FillRect(70, 0, 99, 19, TRGBToColor(red));
        bar.AlphaChannel();
        Rotate(bar, 45, mode, green);
        ASSERT_EQ(QSize(bar.Width(), bar.Height()), QSize(85, 85));
        EXPECT_EQ(bar.GetPixels(68, 16), red);
        EXPECT_EQ(bar.GetPixels(16, 68), WhiteRGB);
        EXPECT_EQ(bar.GetPixels(16, 16), green);
        EXPECT_EQ(bar.GetAlpha(16, 16), 0);
        EXPECT_EQ(bar.GetAlpha(42, 42), 255);
    }
}
