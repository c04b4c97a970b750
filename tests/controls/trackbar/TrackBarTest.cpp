#include "controls/trackbar/TClickTrackBar.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(TrackBar, JumpsToAClickAndReportsTheRelease) {
    const struct {
        Qt::Orientation orientation;
        int maximum;
        QPoint click;
        int value;
    } cases[] = {
        {Qt::Horizontal, 10, {300, 200}, 8},
        {Qt::Horizontal, 2, {140, 200}, 1},
        {Qt::Horizontal, 999, {399, 200}, 999},
        {Qt::Vertical, 10, {200, 42}, 9},
    };
    for (const auto& c : cases) {
        TTrackBar bar(c.orientation);
        bar.setMaximum(c.maximum);
        bar.resize(400, 400);
        const QSignalSpy releases(&bar, &TTrackBar::MouseUp);
        QObject::connect(&bar, &QSlider::valueChanged, [&] { EXPECT_TRUE(bar.IsMouseDown()); });
        QTest::mouseClick(&bar, Qt::LeftButton, {}, c.click);
        EXPECT_EQ(bar.value(), c.value);
        EXPECT_EQ(releases.size(), 1);
        EXPECT_FALSE(bar.IsMouseDown());
    }
}
