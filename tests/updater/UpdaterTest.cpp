#include "base/InputFile.h"
#include "base/Paths.h"
#include "tests/updater/support/Publisher.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class Updater : public testing::Test {
protected:
    /// Runs lxupdate to its end, and returns the failure that it showed.
    QString Run(const QStringList& parameters, const QStringList& environment = {}) {
        QFile::remove(qEnvironmentVariable("TEST_FAILURE_FILE"));
        RunProgram("env", environment + QStringList{TPublisher::UpdaterPath()} + parameters);
        return Publisher.FailureShown();
    }

    TPublisher Stranger;
    TPublisher Publisher;
    TScratchFolder Folder;
    const QString Setup = Folder.Path("my setup");
};

} // namespace

TEST_F(Updater, RunsOnlyWhatThePublisherSigned) {
    const QByteArray script = Publisher.Installer();
    const QByteArray good = Publisher.Sign(script);
    for (const QByteArray& bad : {script, Stranger.Sign(script), QByteArray(good).replace("exit 0", "exit  "),
                                  good.chopped(1), QByteArray(script + good), good.right(72), QByteArray()}) {
        Folder.Write("my setup", bad);
        EXPECT_TRUE(Run({"/update", Setup}).startsWith("There was an error installing the update.  Please"));
        EXPECT_TRUE(QFile::exists(Setup));
    }
    Folder.Write("my setup", good);
    EXPECT_NE(Run({"/update", Setup}, {"TEST_PUBLISHER_KEY="}), "");
    // A build without the key cannot tell a good signature from a bad one, and says so.
    QProcess withoutKey;
    withoutKey.setProcessEnvironment([] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TEST_PUBLISHER_KEY", "");
        return environment;
    }());
    withoutKey.start(TPublisher::UpdaterPath(), {"--install", Setup});
    ASSERT_TRUE(withoutKey.waitForFinished());
    EXPECT_NE(withoutKey.exitCode(), 0);
    EXPECT_EQ(withoutKey.readAllStandardError(),
              "This build has no publisher's key to check the installer's signature with.\n");
    EXPECT_NE(QProcess::execute(LibraryPath("lxupdate"), {"--install", Setup}), 0);
    EXPECT_EQ(Publisher.InstallerRun(), "");

    EXPECT_EQ(Run({"-UPDATE", Setup}), "");
    EXPECT_NE(Publisher.InstallerRun(), "");
    EXPECT_FALSE(QFile::exists(Setup));
}

TEST_F(Updater, RunsAnInstallerWhoseNameIsNotUtf8) {
    const QByteArray path = QFile::encodeName(Folder.Path()) + "/setup\xff\xfe";
    FILE* file = std::fopen(path.constData(), "w");
    ASSERT_TRUE(file);
    const QByteArray signedInstaller = Publisher.Sign(Publisher.Installer());
    std::fwrite(signedInstaller.constData(), 1, size_t(signedInstaller.size()), file);
    std::fclose(file);
    // QProcess would pass the name's bytes on as others; the shell passes them as they are.
    QFile::remove(qEnvironmentVariable("TEST_FAILURE_FILE"));
    RunProgram("sh", {"-c", "exec \"$0\" -UPDATE \"$1$(printf '/setup\\377\\376')\"", TPublisher::UpdaterPath(),
                      Folder.Path()});
    EXPECT_EQ(Publisher.FailureShown(), "");
    EXPECT_NE(Publisher.InstallerRun(), "");
    EXPECT_NE(access(path.constData(), F_OK), 0);
}

TEST_F(Updater, RunsTheVerifiedBytesAndNotTheFile) {
    const QByteArray copyItself = "#!/bin/sh\necho more >>\"$0\"\ncp \"$0\" '" + Folder.Path("ran").toUtf8() + "'\n";
    Run({"/update", Folder.Write("my setup", Publisher.Sign(copyItself))});
    EXPECT_EQ(ReadFile(Folder.Path("ran")), copyItself);
    EXPECT_EQ(Run({"/update", Folder.Write("binary", Publisher.Sign(ReadFile("/bin/true")))}), "");
}

TEST_F(Updater, ShowsEveryFailure) {
    const QString failing = Folder.Write("failing", Publisher.Sign(Publisher.Installer(3)));
    const QString unstartable = Folder.Write("unstartable", Publisher.Sign("no program"));
    const std::pair<QStringList, const char*> cases[] = {
        {{"/update", Setup}, "could not be found"}, {{failing, "/update"}, "could not be found"},
        {{"/update", failing}, "update.  Please"},  {{"/update", unstartable}, "update.  Please"},
        {{"/update"}, "update.  Please"},           {{"/update", failing, "more"}, "update.  Please"},
    };
    for (const auto& [parameters, shown] : cases)
        EXPECT_TRUE(Run(parameters).contains(shown)) << parameters.join(' ');
    EXPECT_TRUE(QFile::exists(failing));
    EXPECT_EQ(Run({}), "");
    EXPECT_EQ(Run({"/update/a", failing}), "");
}

TEST_F(Updater, TheRaisedProcessVerifiesForItself) {
    const auto runRaised = [&](const QByteArray& pkexec) {
        QFile::setPermissions(Folder.Write("pkexec", "#!/bin/sh\n" + pkexec),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Folder.Write("my setup", Publisher.Sign(Publisher.Installer()));
        return Run({"/update", Setup}, {"TEST_RAISE_RIGHTS=1", "PATH=" + Folder.Path() + ":/usr/bin:/bin"});
    };
    const QByteArray declined = "exit 126";
    const QByteArray swapped = "cp '" + Folder.Write("other", Publisher.Installer()).toUtf8() + "' \"$3\"; exec \"$@\"";
    EXPECT_NE(runRaised(declined), "");
    EXPECT_NE(runRaised(swapped), "");
    EXPECT_EQ(Publisher.InstallerRun(), "");
    EXPECT_EQ(runRaised("exec \"$@\""), "");
    EXPECT_NE(Publisher.InstallerRun(), "");
}
