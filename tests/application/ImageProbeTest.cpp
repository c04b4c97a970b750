#include "tests/support/Fixtures.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

int ProbeImage(const QString& file, int page) {
    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + "/lxprobe", {"image", file, QString::number(page)});
    EXPECT_TRUE(probe.waitForFinished(60'000));
    return probe.exitCode();
}

// Formats that read their last page for a later one gave it for any page asked for.
TEST(ProbeImage, RefusesAPagePastTheLastInEveryFormat) {
    const TScratchFolder folder;
    const struct {
        const char* Name;
        int Pages;
    } files[] = {{"two.tif", 2}, {"two.gif", 2}, {"two.dcx", 2}, {"one.png", 1}, {"one.jpg", 1}};
    for (const auto& file : files) {
        const QString path = folder.Path(file.Name);
        QStringList arguments = {"-size", "8x8", "xc:red"};
        if (file.Pages == 2)
            arguments << "xc:blue";
        RunProgram("convert", arguments << path);
        EXPECT_EQ(ProbeImage(path, file.Pages - 1), 0) << file.Name;
        EXPECT_EQ(ProbeImage(path, file.Pages), 1) << file.Name;
        EXPECT_EQ(ProbeImage(path, 7), 1) << file.Name;
    }
}

} // namespace
