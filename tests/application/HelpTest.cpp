#include "base/Paths.h"

#include <QProcess>
#include <gtest/gtest.h>

// Asked on a terminal, perhaps over a connection with no display.
TEST(Help, EveryProgramSaysWhereItsManualPageIs) {
    QProcessEnvironment terminal = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        terminal.remove(name);
    for (const QString program : {"lx", "kindprobe", "lxupdate"}) {
        QProcess process;
        process.setProcessEnvironment(terminal);
        process.start(LibraryPath(program == u"lxupdate" ? program : "../" + program), {"--help"});
        ASSERT_TRUE(process.waitForFinished()) << program.toStdString();
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
        EXPECT_TRUE(output.startsWith("Usage: " + program + ' ') && output.contains("man " + program + '\n'))
            << output.toStdString();
    }
}
