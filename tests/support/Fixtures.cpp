#include "tests/support/Fixtures.h"

#include "base/AtomicFile.h"

#include <QProcess>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>

TScratchFolder::~TScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(FFolder.path()).toStdString(), ignored);
}

QString TScratchFolder::Write(const QString& name, const QByteArray& content) const {
    SaveFile(Path(name), content);
    return Path(name);
}

void UseSimulatedScanner(const TScratchFolder& settings, const QByteArray& backendSettings) {
    settings.Write("dll.conf", "test\n");
    if (!backendSettings.isEmpty())
        settings.Write("test.conf", backendSettings);
    qputenv("SANE_CONFIG_DIR", settings.Path().toUtf8());
    static void* const backend = dlopen(LX_SANE_BACKENDS "/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
    EXPECT_TRUE(backend) << dlerror();
}

QByteArray RunProgram(const QString& program, const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    const bool ended = process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit;
    EXPECT_TRUE(ended && process.exitCode() == 0) << program << ": " << process.readAllStandardError().constData();
    return process.readAllStandardOutput();
}

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << testing::PrintToString(bytes.left(2000).toStdString());
}

std::ostream& operator<<(std::ostream& out, const QString& text) {
    return out << text.toStdString();
}
