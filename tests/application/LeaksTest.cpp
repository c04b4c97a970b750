#include "SourceFolder.h"
#include "frames/UContentFrame.h"
#include "shell/LMXMain.h"
#include "tests/application/Samples.h"
#include "tests/support/Waiting.h"

#include <QApplication>
#include <QDirIterator>
#include <QPixmapCache>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <malloc.h>

namespace {

/// Things that the program holds, such as "thread Decoder", and how many of each.
using THoldings = std::map<QString, int>;

QString ReadProcFile(const QString& path) {
    QFile file("/proc/" + path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

QFileInfoList ListProcFolder(const QString& path) {
    return QDir("/proc/" + path).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

void CountThreads(THoldings& held) {
    for (const QFileInfo& task : ListProcFolder("self/task")) {
        // Qt's pool and the web engine's grow with the load, up to a limit.
        if (const QString name = ReadProcFile("self/task/" + task.fileName() + "/comm");
            !name.contains(u"pool", Qt::CaseInsensitive))
            ++held["thread " + name];
    }
}

void CountDescriptors(THoldings& held) {
    static const QRegularExpression serialNumber(R"(\[\d+\]|\.org\.chromium.*)");
    for (const QFileInfo& descriptor : ListProcFolder("self/fd"))
        ++held["descriptor " + descriptor.symLinkTarget().section(u'/', -1).remove(serialNumber)];
}

void CountDescendants(THoldings& held) {
    std::multimap<QString, QString> children;
    for (const QString& process : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs))
        children.emplace(ReadProcFile(process + "/stat").section(u')', -1).section(u' ', 2, 2), process);
    for (QStringList parents{QString::number(QCoreApplication::applicationPid())}; !parents.isEmpty();) {
        for (auto [child, end] = children.equal_range(parents.takeLast()); child != end; ++child) {
            ++held["process " + ReadProcFile(child->second + "/comm")];
            parents << child->second;
        }
    }
}

THoldings Holdings(const QString& sampleFolder) {
    THoldings held;
    CountThreads(held);
    CountDescriptors(held);
    CountDescendants(held);
    held["mapped sample"] = int(ReadProcFile("self/maps").count(sampleFolder));
    for (QDirIterator file(QDir::tempPath(), QDir::AllEntries | QDir::Hidden, QDirIterator::Subdirectories);
         file.hasNext(); file.next())
        ++held["temporary file"];
    for (const QWidget* widget : QApplication::allWidgets())
        ++held[QStringLiteral("widget ") + widget->metaObject()->className()];
    return held;
}

QString Growth(THoldings before, const THoldings& after) {
    QString text;
    for (const auto& [what, count] : after) {
        if (count > before[what])
            text += QStringLiteral("%1: %2, then %3\n").arg(what).arg(before[what]).arg(count);
    }
    return text;
}

qint64 HeapInUse() {
    // The style draws each new button into this cache, which takes hundreds of files to reach its limit.
    QPixmapCache::clear();
    const struct mallinfo2 heap = mallinfo2();
    return qint64(heap.uordblks + heap.hblkhd);
}

void Show(TForm1& window, const QFileInfo& file) {
    // Frames that work in the background get under way, and may be closed in the middle of it.
    constexpr int LookMilliseconds = 40;
    window.OpenFile(file.filePath());
    EXPECT_EQ(window.CurrentFrame()->inherits("TNativeDefaultFrame"), file.suffix() == u"unknown") << file.fileName();
    QTest::qWait(LookMilliseconds);
    for (const TCommand view : {TCommand::ViewMenuTextViewAction, TCommand::ViewMenuHexViewAction,
                                TCommand::ViewMenuIconViewAction, TCommand::ViewMenuNativeViewAction}) {
        window.Actions()[view]->trigger();
        QCoreApplication::processEvents();
    }
}

TEST(Leaks, NoneAfterEveryKindOfFileThreeTimesOver) {
    // The pixmap cache keeps its keys even when cleared, and the web engine frees late.
    constexpr qint64 HeapSlack = 2 << 20;
    const TSamples own;
    const QDir corpus(QString::fromUtf8(SourceFolder) + "/../shared/corpus/kinds");
    const QFileInfoList files = corpus.exists() ? corpus.entryInfoList({"sample.*", "*.dat"}) : own.Files();
    const QString sampleFolder = files.first().canonicalPath();

    const TScratchFolder temporary;
    const auto restore = qScopeGuard([before = QDir::tempPath().toUtf8()] { qputenv("TMPDIR", before); });
    qputenv("TMPDIR", temporary.Path().toUtf8());
    TForm1 window(QCoreApplication::applicationFilePath());
    window.show();
    const auto round = [&] {
        for (const QFileInfo& file : files)
            Show(window, file);
        Show(window, QFileInfo(own.Path("unknown")));
    };

    // Modules load and caches fill in the first rounds. A leak goes on in the third.
    round();
    round();
    const THoldings before = Holdings(sampleFolder);
    const qint64 heapBefore = HeapInUse();
    round();
    QString growth;
    EXPECT_TRUE(WaitFor([&] { return (growth = Growth(before, Holdings(sampleFolder))).isEmpty(); })) << growth;
    EXPECT_TRUE(WaitFor([&] { return HeapInUse() < heapBefore + HeapSlack; })) << HeapInUse() - heapBefore << " bytes";
    RecordProperty("HeapGrowth", int(HeapInUse() - heapBefore));
}

} // namespace
