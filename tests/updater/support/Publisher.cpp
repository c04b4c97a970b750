#include "tests/updater/support/Publisher.h"

#include "base/InputFile.h"

#include <QCoreApplication>

namespace {

QString BesideTheTest(const char* name) {
    return QCoreApplication::applicationDirPath() + '/' + name;
}

} // namespace

TPublisher::TPublisher() {
    qputenv("TEST_PUBLISHER_KEY", RunProgram(BesideTheTest("sign-installer"), {"new-key", FFolder.Path("key")}));
    qputenv("TEST_FAILURE_FILE", FFolder.Path("failure").toUtf8());
}

QString TPublisher::UpdaterPath() {
    return BesideTheTest("lxupdate_for_tests");
}

QByteArray TPublisher::Installer(int status) const {
    return QString("#!/bin/sh\necho \"$@\" >'%1'\nexit %2\n").arg(FFolder.Path("run")).arg(status).toUtf8();
}

QByteArray TPublisher::Sign(const QByteArray& program) const {
    RunProgram(BesideTheTest("sign-installer"),
               {"sign", FFolder.Path("key"), FFolder.Write("program", program), FFolder.Path("signed")});
    return Content("signed");
}

QByteArray TPublisher::Content(const QString& name) const {
    return QFile::exists(FFolder.Path(name)) ? ReadFile(FFolder.Path(name)) : QByteArray();
}
