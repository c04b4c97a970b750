#include "services/GradientControl.h"

#include <gtest/gtest.h>

namespace {

constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;

} // namespace

TEST(Gradient, RampFollowsShiftAndRotation) {
    const struct {
        int shift, rotation, first, middle, last;
    } cases[] = {
        {0, 0, 0, 127, 255},   {0, 100, 255, 128, 0},  {0, -100, 255, 128, 0}, {0, 50, 0, 255, 0},
        {0, -50, 255, 2, 255}, {50, 0, 128, 191, 255}, {-50, 0, 0, 63, 127},
    };
    for (const auto& c : cases) {
        const TGradientColors ramp = BuildGradientRamp(Black, White, c.shift, c.rotation);
        EXPECT_EQ(std::tuple(qRed(ramp[0]), qGreen(ramp[127]), qBlue(ramp[255])), std::tuple(c.first, c.middle, c.last))
            << c.shift << ' ' << c.rotation;
    }
}

TEST(Gradient, EveryPatternUsesTheWholeRamp) {
    const TGradientColors ramp = BuildGradientRamp(Black, White, 0, 0);
    for (int style = int(TGradientStyle::gsRadialC); style <= int(TGradientStyle::gsRadialRect); ++style) {
        const QImage pattern = BuildGradientPattern(TGradientStyle(style), ramp);
        const auto [darkest, lightest] = std::ranges::minmax(
            std::span(reinterpret_cast<const QRgb*>(pattern.constBits()), size_t(pattern.width() * pattern.height())));
        EXPECT_LE(qRed(darkest), 1) << style;
        EXPECT_EQ(lightest, White) << style;
    }
}

TEST(Gradient, PaintsOnlyInsideItsShape) {
    TGradient gradient({.ColorBegin = Qt::red,
                        .ColorEnd = Qt::red,
                        .Shape = TShapeType::stCircle,
                        .BorderColor = Qt::blue,
                        .BorderWidth = 4});
    gradient.resize(200, 100);
    const QImage shown = gradient.grab().toImage();
    EXPECT_EQ(shown.pixelColor(100, 50), Qt::red);
    EXPECT_EQ(shown.pixelColor(52, 50), Qt::blue);
    EXPECT_EQ(shown.pixelColor(40, 50), gradient.palette().color(QPalette::Window));
}
