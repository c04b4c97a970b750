#include "image/core/mask/MaskCopy.h"
#include "image/core/mask/MaskDrawing.h"
#include "tests/image/core/Bitmaps.h"

#include <gtest/gtest.h>

namespace {

/// The rows of an image between slashes, with # for what is not black.
std::string Picture(const TIEBitmap& bitmap) {
    std::string text;
    for (const std::vector<int>& row : Levels(bitmap)) {
        text += text.empty() ? "" : "/";
        for (const int level : row)
            text += level ? '#' : '.';
    }
    return text;
}

} // namespace

TEST(Mask, DrawsAndEditsShapesAtBothDepths) {
    const struct {
        const char* picture;
        QRect box;
        void (*draw)(TIEMask&);
    } cases[] = {
        {"#####/#####/#####", {0, 0, 5, 3}, [](TIEMask& mask) { mask.Fill(1); }},
        {"...##/...../.....",
         {3, 0, 2, 1},
         [](TIEMask& mask) {
             mask.SetRectangle({3, -4, 9, 5}, 255);
         }},
        {"...../...../.....",
         {},
         [](TIEMask& mask) {
             mask.SetRectangle({0, 3, 5, 5}, 255);
         }},
        {".###./#####/.###.", {0, 0, 5, 3}, [](TIEMask& mask) { mask.SetEllipse(2, 1, 5, 3, 255); }},
        {"###../##.../#....",
         {0, 0, 3, 3},
         [](TIEMask& mask) {
             mask.DrawPolygon(255, QPolygon({{0, 0}, {3, 0}, {0, 3}}));
         }},
        {"...../...../.....",
         {},
         [](TIEMask& mask) {
             mask.DrawPolygon(255, QPolygon({{0, 0}, {1, 1}, {2, 2}}));
         }},
        {"#..../...../....#",
         {0, 0, 5, 3},
         [](TIEMask& mask) {
             mask.DrawPolygon(
                 255, QPolygon({{0, 0}, {1, 0}, {0, 1}, {TIEMask::PolygonSeparatorX, 0}, {4, 2}, {5, 2}, {4, 3}}));
         }},
        {"...../.##../.....",
         {1, 1, 2, 1},
         [](TIEMask& mask) {
             mask.Fill(255);
             mask.Intersect({1, 1, 2, 1});
         }},
        {"....#/....#/....#",
         {4, 0, 1, 3},
         [](TIEMask& mask) {
             mask.SetRectangle({0, 0, 4, 3}, 255);
             mask.Negative(255);
         }},
        {"...../...##/.....",
         {3, 1, 2, 1},
         [](TIEMask& mask) {
             mask.SetRectangle({0, 0, 2, 1}, 255);
             EXPECT_EQ(mask.TranslateBitmap({4, 1}, false), QPoint(3, 1));
         }},
        {"...../....#/.....",
         {4, 1, 1, 1},
         [](TIEMask& mask) {
             mask.SetRectangle({0, 0, 2, 1}, 255);
             mask.TranslateBitmap({4, 1}, true);
         }},
        {"#.###/#####/#####",
         {0, 0, 5, 3},
         [](TIEMask& mask) {
             mask.Fill(255);
             mask.CombineWithAlpha(GrayImage({{0, 9, 0}}), {-1, 0}, true);
         }},
    };
    for (const int depth : {1, 8}) {
        for (const auto& c : cases) {
            TIEMask mask(5, 3, depth);
            c.draw(mask);
            EXPECT_EQ(Picture(mask.Bits()), c.picture) << depth;
            EXPECT_EQ(mask.Box(), c.box) << c.picture;
        }
    }
}

TEST(Mask, CutsASelectionOutAndPutsItBack) {
    const TIEMask mask(GrayImage({{0, 255, 0, 255}}).Converted(ie1g));
    TIEBitmap image = GrayImage({{10, 20, 30, 40}});
    image.AlphaChannel();
    TIEBitmap part = CopyWithMask1(image, mask, GrayRGB(5));
    EXPECT_EQ(Levels(part), (TLevels{{20, 5, 40}}));
    EXPECT_EQ(Levels(part.AlphaChannel()), (TLevels{{255, 0, 255}}));

    part.Fill(210);
    CopyWithMask2(part, image, mask);
    EXPECT_EQ(Levels(image), (TLevels{{10, 210, 30, 210}}));
    CopyWithMask2(part, image, TIEMask(GrayImage({{128, 0, 0, 0}})));
    EXPECT_EQ(image.GetPixels(0, 0).r, 110);
}

TEST(Mask, OutlinesOnlyEdgesThatAreReal) {
    TIEMask mask(4, 2, 1);
    mask.SetRectangle({0, 0, 3, 2}, 255);
    TIEBitmap canvas(6, 4, ie24RGB);
    DrawOutline(mask, canvas, {0, 0, 6, 4}, {1, 0, 3, 2}, 0, WhiteRGB, WhiteRGB);
    EXPECT_EQ(Picture(canvas), "####../...#../...#../####..");
    DrawOuter(mask, canvas, {0, 0, 6, 4}, {1, 0, 3, 2}, std::nullopt, BlackRGB);
    EXPECT_EQ(Picture(canvas), "#####./...#.#/...##./####.#");
}
