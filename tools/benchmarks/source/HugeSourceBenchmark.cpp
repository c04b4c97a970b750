// How the real window answers on logs and source files of 50, 200 and 500 MB: the time to open one, to show its last
// line coloured after Ctrl+End, to find a word on that line from the top, and to page up from the end; and the longest
// time that the event loop was away meanwhile. The files are made in the temporary folder and removed again.
// Usage: source_benchmarks [log|cpp] [MEGABYTES...]; -1 stands for a wait of more than a minute.

#include "controls/source/SourceEditor.h"
#include "frames/source/USourceCodeFrame.h"
#include "services/FindDialog.h"
#include "shell/LMXMain.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int Pages = 50;

const struct {
    const char* Extension;
    QByteArray Line;
} Kinds[] = {
    {"log", "2026-12-29 07:30:00 INFO worker-7 processed request id=12345678 status=200\n"},
    {"cpp", "    if (count > 12) { total += Sum(\"tide\", count); } // noon /* high */\n"},
};

QString MakeFile(const QTemporaryDir& folder, const char* extension, const QByteArray& line, qint64 size) {
    const QString path = folder.filePath(QStringLiteral("huge.%1").arg(extension));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("Cannot write %s", qPrintable(path));
    const QByteArray block = line.repeated(int((1 << 20) / line.size()));
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block);
    file.write("needle\n");
    return path;
}

/// The longest time that the event loop took to come back to a timer of short period.
class TEventLoopWatch {
public:
    TEventLoopWatch() {
        FSinceTick.start();
        QObject::connect(&FTimer, &QTimer::timeout, [this] { FLongest = std::max(FLongest, FSinceTick.restart()); });
        FTimer.start(5);
    }

    qint64 Longest() const { return FLongest; }

private:
    QTimer FTimer;
    QElapsedTimer FSinceTick;
    qint64 FLongest = 0;
};

bool BottomIsColoured(QWidget& view) {
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = shown.height() * 2 / 3; y < shown.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            if (std::abs(qRed(row[x]) - qBlue(row[x])) > 60 || std::abs(qGreen(row[x]) - qBlue(row[x])) > 60)
                return true;
        }
    }
    return false;
}

/// Runs `action` in the event loop and waits until `done` holds; the time it took, or -1 after 60 s.
template <class TDone> qint64 Timed(const std::function<void()>& action, TDone done) {
    QElapsedTimer clock;
    QTimer::singleShot(0, [&] {
        clock.start();
        action();
    });
    if (!QTest::qWaitFor([&] { return clock.isValid() && done(); }, 60'000))
        return -1;
    return clock.elapsed();
}

void Measure(const char* extension, const QByteArray& line, int megabytes) {
    const QTemporaryDir folder;
    const QString path = MakeFile(folder, extension, line, qint64(megabytes) << 20);
    TForm1 window(QCoreApplication::applicationFilePath());
    window.resize(1000, 700);
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("The window did not show");
    QElapsedTimer clock;
    clock.start();
    window.OpenFile(path);
    const qint64 open = clock.elapsed();
    auto& frame = dynamic_cast<TSourceCodeFrame&>(*window.CurrentFrame());
    ISourceEditor& editor = frame.Editor();
    QWidget& view = *editor.Widget()->viewport();
    QTest::qWait(200);
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        return [&view, key, modifiers] { QTest::keyClick(view.parentWidget(), key, modifiers); };
    };

    const TEventLoopWatch jumpWatch;
    const qint64 jump = Timed(press(Qt::Key_End, Qt::ControlModifier), [&] { return BottomIsColoured(view); });
    QTest::qWait(2000);
    const qint64 jumpLongest = jumpWatch.Longest();

    press(Qt::Key_Home, Qt::ControlModifier)();
    const TEventLoopWatch searchWatch;
    bool found = false;
    const qint64 search =
        Timed([&] { found = editor.Find({.Text = "needle"}); }, [&] { return editor.SelectedPhrase() == "needle"; });
    const qint64 searchLongest = searchWatch.Longest();

    press(Qt::Key_End, Qt::ControlModifier)();
    QTest::qWait(200);
    const TEventLoopWatch scrollWatch;
    int pressed = 0;
    std::function<void()> pageUp = [&] {
        press(Qt::Key_PageUp)();
        if (++pressed < Pages)
            QTimer::singleShot(0, pageUp);
    };
    const qint64 scroll = Timed(pageUp, [&] { return pressed == Pages && BottomIsColoured(view); });
    const qint64 scrollLongest = scrollWatch.Longest();

    std::printf("%-4s %4d MB  open %6lld ms  jump %5lld ms (longest %4lld)  search %5lld ms%s (longest %4lld)  "
                "%d pages up %5lld ms (longest %4lld)\n",
                extension, megabytes, qlonglong(open), qlonglong(jump), qlonglong(jumpLongest), qlonglong(search),
                found ? "" : " not found", qlonglong(searchLongest), Pages, qlonglong(scroll),
                qlonglong(scrollLongest));
    std::fflush(stdout);
}

} // namespace

int main(int count, char** values) {
    // The window keeps its preferences in a home of its own.
    const QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qunsetenv(name);
    const QApplication application(count, values);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString only = !arguments.isEmpty() && !arguments[0].front().isDigit() ? arguments.takeFirst() : QString();
    QList<int> sizes;
    for (const QString& size : arguments)
        sizes << size.toInt();
    for (const auto& kind : Kinds) {
        if (!only.isEmpty() && only != QLatin1String(kind.Extension))
            continue;
        for (const int megabytes : sizes.isEmpty() ? QList<int>{50, 200, 500} : sizes)
            Measure(kind.Extension, kind.Line, megabytes);
    }
    return 0;
}
