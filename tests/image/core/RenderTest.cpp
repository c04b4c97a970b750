#include "image/core/render/QtImages.h"
#include "tests/image/core/Bitmaps.h"

#include <QPainter>
#include <gtest/gtest.h>

TEST(Render, ScalesAndClipsFromEveryKindOfPixel) {
    for (const TIEPixelFormat format : {ie8p, ie8g, ie16g, ie24RGB, ie48RGB, ie32RGB}) {
        const TIEBitmap source = GrayImage({{10, 20, 30}, {40, 50, 60}}).Converted(format);
        TIEBitmap dest = SolidImage(6, 2, GrayRGB(1));
        RenderToTIEBitmap(source, dest, {.Target = {-1, -1, 6, 4}});
        EXPECT_EQ(Levels(dest), (TLevels{{10, 20, 20, 30, 30, 1}, {40, 50, 50, 60, 60, 1}})) << int(format);

        StretchRectTo(source, dest, {.Target = {0, 0, 6, 1}, .Source = {1, 1, 3, 1}, .Transparency = 100});
        EXPECT_EQ(Levels(dest)[0], (std::vector{50, 50, 60, 60, 30, 1})) << int(format);
        EXPECT_EQ(Levels(dest.AlphaChannel())[0], (std::vector{100, 100, 100, 100, 255, 255}));
    }
}

TEST(Render, LeavesNoSeamsBetweenUpdatedAreas) {
    const TIEBitmap source = GradientImage(97, 61);
    for (const TResampleFilter filter : {rfNone, rfFastLinear, rfLanczos3}) {
        TRenderOptions options{.Target = {-7, 3, 45, 150}, .Filter = filter};
        TIEBitmap whole(40, 40, ie24RGB);
        RenderToTIEBitmap(source, whole, options);
        TIEBitmap tiled(40, 40, ie24RGB);
        for (const QRect& tile : {QRect(0, 0, 13, 40), QRect(13, 0, 27, 9), QRect(13, 9, 27, 31)}) {
            options.UpdRect = tile;
            RenderToTIEBitmap(source, tiled, options);
        }
        EXPECT_EQ(MeanDifference(tiled, whole), 0) << int(filter);
    }
}

TEST(Render, BlendsByAlphaTransparencyAndOpacity) {
    const struct {
        int alpha, transparency;
        double opacity;
        int shown;
    } cases[] = {
        {-1, 255, 1, 255},  {-1, 128, 1, 127}, {-1, 255, 0.5, 62},
        {255, 255, 1, 254}, {0, 255, 1, 0},    {200, 100, 0.5, 49},
    };
    for (const auto& c : cases) {
        TIEBitmap source = SolidImage(2, 1, WhiteRGB);
        if (c.alpha >= 0)
            source.SetAlphaChannel(GrayImage({{c.alpha, 0}}));
        TIEBitmap dest(2, 1, ie24RGB);
        RenderToTIEBitmap(source, dest, {.Target = {0, 0, 2, 1}, .Transparency = c.transparency, .Opacity = c.opacity});
        EXPECT_EQ(dest.GetPixels(0, 0).r, c.shown) << c.alpha << ", " << c.transparency << ", " << c.opacity;
    }
}

TEST(Render, ShowsPendingAdjustmentsWithoutChangingTheSource) {
    TIEBitmap source(1, 1, ie16g);
    source.Fill(2000);
    source.BlackValue = 1000;
    source.WhiteValue = 3000;
    TIEBitmap dest(1, 1, ie24RGB);
    DrawToTIEBitmap(source, dest, {});
    EXPECT_EQ(dest.GetPixels(0, 0), GrayRGB(127));
    EXPECT_EQ(*source.ScanLine<uint16_t>(0), 2000);
}

TEST(Render, CompositesTransparentLayers) {
    TIEBitmap under = SolidImage(3, 1, BlackRGB);
    under.SetAlphaChannel(GrayImage({{255, 0, 128}}));
    TIEBitmap over = SolidImage(3, 1, WhiteRGB);
    over.AlphaChannel().Fill(128);
    MergeWithAlpha(under, over, {.Target = {0, 0, 3, 1}});
    EXPECT_EQ(Levels(under), (TLevels{{128, 255, 170}}));
    EXPECT_EQ(Levels(under.AlphaChannel()), (TLevels{{255, 128, 192}}));
}

TEST(Render, AsksAVirtualImageOnlyForWhatShows) {
    TIEBitmap dest(2, 1, ie24RGB);
    int calls = 0;
    const auto pixel = [&](int x, int) {
        ++calls;
        return GrayRGB(uint8_t(x));
    };
    RenderVirtualImage({1 << 20, 1 << 20}, pixel, dest, {.Target = {-5, 0, 1 << 19, 1 << 19}});
    EXPECT_EQ(Levels(dest), (TLevels{{10, 12}}));
    EXPECT_EQ(calls, 2);
}

TEST(BlendModes, CombineSourceAndDestination) {
    const struct {
        TIERenderOperation operation;
        uint8_t source, dest, result;
    } cases[] = {
        {ielScreen, 128, 128, 191},        {ielOverlay, 200, 100, 156}, {ielHardLight, 200, 100, 189},
        {ielInterpolation, 255, 255, 255}, {ielDiv, 0, 77, 77},         {ielColorEdge, 100, 100, 165},
        {ielColorBurn, 200, 100, 57},      {ielSoftBurn, 100, 50, 62},  {ielSoftDodge, 200, 100, 185},
        {ielFreeze, 200, 100, 135},        {ielStamp, 200, 100, 244},   {ielLuminosity, 200, 100, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlendPixel(GrayRGB(c.source), GrayRGB(c.dest), c.operation, 0), GrayRGB(c.result))
            << int(c.operation);
    EXPECT_EQ(BlendPixel(PackRGB(0, 0, 9), PackRGB(200, 100, 100), ielHue, 0), PackRGB(100, 100, 200));

    // None may divide by zero.
    for (int operation = 0; operation <= int(ielLuminosity2); ++operation)
        for (const TRGB source : {BlackRGB, WhiteRGB})
            for (const TRGB dest : {BlackRGB, WhiteRGB})
                BlendPixel(source, dest, TIERenderOperation(operation), 0);
}

TEST(QtImages, KeepColoursAndAlphaBothWays) {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    image.setPixel(2, 1, qRgba(200, 100, 50, 128));
    const TIEBitmap bitmap = CopyFromTBitmap(image);
    EXPECT_EQ(bitmap.GetPixels(2, 1), PackRGB(200, 100, 50));
    EXPECT_EQ(CopyToTBitmap(bitmap), image);

    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_MonoLSB, QImage::Format_Indexed8,
                                        QImage::Format_Grayscale8, QImage::Format_RGB16}) {
        const QImage other = opaque.convertToFormat(format);
        EXPECT_EQ(CopyToTBitmap(CopyFromTBitmap(other)).convertToFormat(opaque.format()),
                  other.convertToFormat(opaque.format()))
            << format;
    }
}

TEST(QtImages, DrawThroughAPainter) {
    TIEBitmap source = GrayImage({{64, 200}});
    source.SetAlphaChannel(GrayImage({{255, 0}}));
    TIEBitmap canvas = SolidImage(5, 2, GrayRGB(7));
    {
        QImage shared = AsTBitmap(canvas);
        QPainter painter(&shared);
        painter.translate(1, 0);
        RenderToCanvasWithAlpha(source, painter, {.Target = {0, 0, 4, 1}});
        RenderToCanvas(source, painter, {0, 1, 4, 1}, rfNearest, 2);
    }
    EXPECT_EQ(Levels(canvas), (TLevels{{7, 64, 64, 7, 7}, {7, 128, 128, 226, 226}}));
}

TEST(QtImages, CombineWithWhatIsUnderneath) {
    QImage under(3, 1, QImage::Format_RGB32);
    under.fill(qRgb(100, 100, 100));
    const TIEBitmap layer = SolidImage(1, 1, GrayRGB(20));
    RenderToTBitmap(layer, under, {.Target = QRect(1, 0, 1, 1), .Operation = ielAdd});
    {
        QPainter painter(&under);
        DrawToCanvas(layer, painter, {2, 0});
        DrawToCanvasWithAlpha(layer, painter, {0, 0}, 0);
    }
    EXPECT_EQ(Levels(CopyFromTBitmap(under)), (TLevels{{100, 120, 20}}));
}
