#include "tests/application/Samples.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <dirent.h>
#include <gtest/gtest.h>

namespace {

// The probe's save wrote the text of a PDF file into out.jpg.
TEST(ProbeSave, RefusesAnExtensionThatTheFrameCannotWriteAndWritesNothing) {
    const TSamples samples;
    const TScratchFolder output;
    const struct {
        const char *source, *target;
        bool written;
    } cases[] = {
        {"pdf", "out.jpg", false}, {"pdf", "out.TXT", true},  {"rtf", "out.jpg", false}, {"cpp", "out.png", false},
        {"csv", "out.txt", false}, {"eml", "out.pdf", false}, {"png", "out.xyz", false}, {"png", "out.bmp", true},
    };
    for (const auto& c : cases) {
        const QString target = output.Path(QStringLiteral("%1-%2").arg(c.source, c.target));
        QProcess probe;
        probe.start(QCoreApplication::applicationDirPath() + "/lxprobe", {"save", samples.Path(c.source), target});
        ASSERT_TRUE(probe.waitForFinished(60'000));
        const QByteArray message = probe.readAllStandardError().trimmed();
        EXPECT_EQ(probe.exitCode(), c.written ? 0 : 1) << c.source << ' ' << c.target;
        EXPECT_EQ(QFile::exists(target), c.written) << c.source << ' ' << c.target;
        EXPECT_EQ(!message.isEmpty() && !message.contains('\n'), !c.written) << message.constData();
    }
}

TEST(ProbeSave, WritesExactlyTheNameItIsGivenEvenWhereItIsNotUtf8) {
    const TSamples samples;
    const TScratchFolder output;
    for (const char* source : {"txt", "png", "csv"}) {
        // QProcess would pass the name's bytes on as others; the shell passes them as they are.
        RunProgram("sh",
                   {"-c", R"sh(exec "$0" save "$1" "$2$(printf '/out\377\376.')$3")sh",
                    QCoreApplication::applicationDirPath() + "/lxprobe", samples.Path(source), output.Path(), source});
    }
    QList<QByteArray> names;
    DIR* listing = opendir(QFile::encodeName(output.Path()).constData());
    for (const dirent* entry; listing && (entry = readdir(listing));) {
        if (entry->d_name[0] != '.')
            names << entry->d_name;
    }
    closedir(listing);
    std::ranges::sort(names);
    EXPECT_EQ(names, (QList<QByteArray>{"out\xff\xfe.csv", "out\xff\xfe.png", "out\xff\xfe.txt"}));
}

} // namespace
