#include "image/core/bitmap/Adjustments.h"
#include "image/core/bitmap/Alpha.h"
#include "image/core/bitmap/RawDump.h"
#include "image/core/mask/Mask.h"
#include "tests/image/core/Bitmaps.h"

#include <gtest/gtest.h>

TEST(Bitmap, RefusesSizesThatAFileMayClaim) {
    const std::pair<int64_t, int64_t> sizes[] = {
        {0, 5}, {5, -1}, {40000, 40000}, {INT64_MAX, 2}, {int64_t(1) << 32, int64_t(1) << 32}};
    for (const auto& [width, height] : sizes)
        EXPECT_THROW(TIEBitmap(width, height, ie1g), EFormatError) << width << " x " << height;
}

TEST(Bitmap, StartsBlackEvenWhereItWasUsedBefore) {
    TIEBitmap bitmap = SolidImage(9, 3, WhiteRGB);
    bitmap.AlphaChannel();
    bitmap.Allocate(9, 3, ie24RGB);
    EXPECT_TRUE(bitmap.IsAllBlack());
    EXPECT_FALSE(bitmap.HasAlphaChannel());
}

TEST(Bitmap, LivesInATemporaryFileAboveTheLimit) {
    const TIEBitmap original = GradientImage(40, 30);
    TSettingsGuard settings;
    settings->DefMinFileSize = 1000;
    const TIEBitmap copy = original;
    EXPECT_EQ(copy.Location(), ieFile);
    EXPECT_EQ(Levels(copy), Levels(original));
    EXPECT_EQ(TIEBitmap(10, 10, ie8g).Location(), ieMemory);

    settings->DefTempPath = "/no/such/folder";
    EXPECT_EQ(TIEBitmap(original).Location(), ieMemory);
}

TEST(Bitmap, FillsOnlyTheRectangleInEveryFormat) {
    for (const TIEPixelFormat format : {ie1g, ie8g, ie16g, ie24RGB, ie32f, ie48RGB, ieCIELab, ie32RGB}) {
        TIEBitmap bitmap(21, 3, format);
        bitmap.FillRect(3, -5, 18, 1, bitmap.FillValueOf(WhiteRGB));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 21; ++x)
                ASSERT_EQ(bitmap.GetPixels(x, y), x >= 3 && x <= 18 && y <= 1 ? WhiteRGB : BlackRGB)
                    << int(format) << ": " << x << ", " << y;
    }
}

TEST(Bitmap, IgnoresPaddingWhenTestingPixels) {
    TIEBitmap bitmap(11, 2, ie1g);
    bitmap.Fill(1);
    EXPECT_TRUE(bitmap.Full());
    bitmap.SetPixels(10, 1, BlackRGB);
    EXPECT_FALSE(bitmap.Full());
}

TEST(Bitmap, ResizingKeepsPaletteAndAlpha) {
    TIEBitmap bitmap(2, 1, ie8p);
    bitmap.Palette[0] = GrayRGB(70);
    bitmap.Palette[1] = GrayRGB(9);
    bitmap.AlphaChannel().Fill(200);
    bitmap.Resize(4, 2, 1, 7, iehCenter, ievBottom);
    EXPECT_EQ(Levels(bitmap), (TLevels{{9, 9, 9, 9}, {9, 70, 70, 9}}));
    EXPECT_EQ(Levels(bitmap.AlphaChannel()), (TLevels{{7, 7, 7, 7}, {7, 200, 200, 7}}));
    bitmap.Resize(2, 1, 0, 0, iehRight, ievBottom);
    EXPECT_EQ(Levels(bitmap), (TLevels{{70, 9}}));
}

TEST(Bitmap, ClipsCopiedRectangles) {
    const TIEBitmap source = GrayImage({{1, 2, 3, 4}});
    const struct {
        int srcX, dstX, width;
        std::vector<int> copied;
    } cases[] = {
        {0, -2, 4, {3, 4, 0}}, {-1, 0, 3, {0, 1, 2}}, {3, 1, 9, {0, 4, 0}},
        {0, 3, 4, {0, 0, 0}},  {4, 0, 1, {0, 0, 0}},  {INT_MIN, INT_MAX, INT_MAX, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        TIEBitmap dest(3, 1, ie8g);
        source.CopyRectTo(dest, c.srcX, 0, c.dstX, 0, c.width, 1);
        EXPECT_EQ(Levels(dest)[0], c.copied) << c.srcX << " to " << c.dstX;
    }
}

TEST(Bitmap, CopiesBitsBetweenAnyColumns) {
    TIEBitmap source(20, 1, ie1g);
    std::ranges::copy(std::array{0b10110011, 0b01011100, 0b11110000}, source.ScanLine(0));
    for (const auto& [from, to] : {std::pair(0, 8), std::pair(3, 6), std::pair(8, 1)}) {
        TIEBitmap dest(24, 1, ie1g);
        source.CopyRectTo(dest, from, 0, to, 0, 11, 1);
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ(GetBit(dest.ScanLine(0), x), x >= to && x < to + 11 && GetBit(source.ScanLine(0), x - to + from));
    }
}

TEST(Alpha, MergesOntoABackgroundInAnyFormat) {
    TIEBitmap bitmap = GrayImage({{0, 0, 0, 255}});
    bitmap.SetAlphaChannel(GrayImage({{0, 128, 255, 255}}));
    bitmap.RemoveAlphaChannel(true, PackRGB(255, 0, 0));
    EXPECT_FALSE(bitmap.HasAlphaChannel());
    EXPECT_EQ(Levels(bitmap), (TLevels{{255, 127, 0, 255}}));
    EXPECT_EQ(bitmap.GetPixels(3, 0), PackRGB(255, 254, 254));
}

TEST(Alpha, MergesByTheLargerValueAndFeathersInward) {
    TIEBitmap source(2, 1, ie8g);
    source.SetAlphaChannel(GrayImage({{10, 200}}));
    TIEBitmap dest(3, 1, ie8g);
    dest.SetAlphaChannel(GrayImage({{50, 50, 50}}));
    MergeAlphaRectTo(source, dest, {0, 0, 1, 0, 5, 5});
    EXPECT_EQ(Levels(dest.AlphaChannel()), (TLevels{{50, 50, 200}}));

    TIEBitmap square(21, 21, ie8g);
    square.AllocateAlphaChannel().FillRect(2, 2, 18, 18, 255);
    FeatherAlphaEdges(square, 4);
    const std::vector<int> middle = Levels(square.AlphaChannel())[10];
    EXPECT_EQ(middle[1], 0);
    EXPECT_TRUE(middle[2] < 80 && middle[2] < middle[3] && middle[3] < middle[4] && middle[4] < middle[5]);
    EXPECT_GE(middle[10], 254);
}

TEST(Adjustments, StretchTheRangeInsideTheMask) {
    TIEBitmap bitmap = GrayImage({{10, 15, 20, 15}});
    AutoCalcBWValues(bitmap);
    bitmap.AdjustmentsMask = std::make_shared<TIEMask>(GrayImage({{1, 1, 1, 0}}));
    StretchValues(bitmap);
    EXPECT_EQ(Levels(bitmap), (TLevels{{0, 127, 255, 15}}));
    EXPECT_FALSE(HasPendingAdjustments(bitmap));
}

TEST(Adjustments, ChangeTheNamedChannels) {
    for (const TIEPixelFormat format : {ie24RGB, ie32RGB}) {
        TIEBitmap bitmap = SolidImage(1, 1, PackRGB(100, 150, 250)).Converted(format);
        bitmap.ChannelOffset = {-20, 0, 20, 0};
        FixChannelOffset(bitmap);
        EXPECT_EQ(bitmap.GetPixels(0, 0), PackRGB(80, 150, 255));
        bitmap.Contrast = 10;
        FixContrast(bitmap);
        EXPECT_EQ(bitmap.GetPixels(0, 0), PackRGB(32, 172, 255));
    }
    TIEBitmap deep(1, 1, ie48RGB);
    deep.ChannelOffset = {300, 0, 0, 0};
    FixChannelOffset(deep);
    EXPECT_EQ(*deep.ScanLine<TRGB48>(0), (TRGB48{300, 0, 0}));
}

TEST(RawDump, RestoresEverythingAndRefusesDamage) {
    EXPECT_EQ(CalcRAWSize(TIEBitmap(2, 2, ie8g)), 84u);
    TIEBitmap bitmap = GradientImage(5, 3).Converted(ie8p);
    bitmap.SetAlpha(4, 2, 9);
    bitmap.Contrast = -3;
    TByteWriter out;
    SaveRAWToBufferOrStream(bitmap, out);
    EXPECT_EQ(out.Size(), CalcRAWSize(bitmap));

    TByteReader in(AsBytes(out.Data()));
    const TIEBitmap loaded = LoadRAWFromBufferOrStream(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(GetHash(loaded, QCryptographicHash::Md5), GetHash(bitmap, QCryptographicHash::Md5));
    EXPECT_EQ(loaded.GetAlpha(4, 2), 9);
    EXPECT_EQ(loaded.Contrast, -3);

    for (size_t size = 0; size < out.Size(); ++size) {
        TByteReader cut(AsBytes(out.Data()).first(size));
        ASSERT_THROW(LoadRAWFromBufferOrStream(cut), EFormatError) << size;
    }
}
