#include "controls/source/SourceEditor.h"
#include "frames/source/USourceCodeFrame.h"
#include "shell/LMXMain.h"
#include "tests/support/Fixtures.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

/// A log of that many bytes, of lines as servers write them.
void WriteLog(const QString& path, qint64 size) {
    QByteArray block;
    for (int line = 0; block.size() < (1 << 20); ++line)
        block += "2026-12-29 07:30:00 INFO worker-" + QByteArray::number(line % 16) +
                 " processed request id=" + QByteArray::number(10'000'000 + line) + " status=200\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (qint64 left = size; left > 0; left -= block.size())
        ASSERT_EQ(file.write(block.left(left)), std::min<qint64>(block.size(), left));
}

bool IsColoured(QRgb pixel) {
    constexpr int Least = 60;
    const int red = qRed(pixel);
    const int green = qGreen(pixel);
    const int blue = qBlue(pixel);
    return std::abs(red - green) > Least || std::abs(green - blue) > Least || std::abs(red - blue) > Least;
}

/// Whether the lowest line of text in the view shows colours: black ink alone would mean that it is not highlighted.
bool LastLineIsColoured(QWidget& view) {
    constexpr int Ink = 64;
    constexpr int LineBand = 14;
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto isInk = [](QRgb pixel) { return qRed(pixel) < Ink && qGreen(pixel) < Ink && qBlue(pixel) < Ink; };
    for (int bottom = shown.height() - 1; bottom >= 0; --bottom) {
        const auto* row = reinterpret_cast<const QRgb*>(shown.constScanLine(bottom));
        if (std::none_of(row, row + shown.width(), isInk))
            continue;
        for (int y = bottom; y >= std::max(bottom - LineBand, 0); --y) {
            const auto* band = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            if (std::any_of(band, band + shown.width(), IsColoured))
                return true;
        }
        return false;
    }
    return false;
}

/// The longest time that the event loop took to come back to a timer of short period.
class TEventLoopWatch {
public:
    TEventLoopWatch() {
        constexpr int Period = 5;
        FSinceTick.start();
        QObject::connect(&FTimer, &QTimer::timeout, [this] { FLongest = std::max(FLongest, FSinceTick.restart()); });
        FTimer.start(Period);
    }

    qint64 Longest() const { return FLongest; }

private:
    QTimer FTimer;
    QElapsedTimer FSinceTick;
    qint64 FLongest = 0;
};

// The editor coloured every line above the last one on the main thread first, and the window stood still for minutes.
// How fast it answers is measured by source_benchmarks; this holds only that it never stands still for seconds.
TEST(HugeLog, KeepsAnsweringAfterAJumpToTheEndAndColoursTheLastLine) {
    constexpr qint64 Size = qint64(200) << 20;
    constexpr qint64 StandsStill = 3000;
    constexpr qint64 ColouredWithin = 10'000;
    const TScratchFolder folder;
    const QString path = folder.Path("huge.log");
    WriteLog(path, Size);
    // At the window's first size.
    TForm1 window(QCoreApplication::applicationFilePath());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.OpenFile(path);
    auto* frame = dynamic_cast<TSourceCodeFrame*>(window.CurrentFrame());
    ASSERT_TRUE(frame);
    QWidget& view = *frame->Editor().Widget()->viewport();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget(); }));
    QTest::qWait(100);

    const TEventLoopWatch watch;
    QElapsedTimer sinceJump;
    QTimer::singleShot(0, [&] {
        sinceJump.start();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sinceJump.isValid() && LastLineIsColoured(view); }, ColouredWithin));
    // Meanwhile the lines above are coloured in turn.
    QTest::qWait(2000);
    EXPECT_LT(watch.Longest(), StandsStill);
}

} // namespace
