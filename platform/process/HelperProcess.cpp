#include "platform/process/HelperProcess.h"

#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/Paths.h"

#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

THelperProcess::THelperProcess() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    setProcessEnvironment(environment);
    setChildProcessModifier([] {
        setsid();
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
}

THelperProcess::~THelperProcess() {
    Kill();
}

void THelperProcess::Launch(const QString& program, const QStringList& arguments) {
    QStringList passed;
    for (const QString& argument : arguments)
        passed << Reachable(argument);
    start(program, passed);
    if (!waitForStarted(-1))
        throw EFileError(QStringLiteral("The program \"%1\" is not installed.").arg(program));
}

QString THelperProcess::Reachable(const QString& argument) {
    if (!HasForeignBytes(argument) || !FileExists(argument))
        return argument;
    if (!FLinks)
        FLinks.emplace();
    // The link keeps the extension, by which some programs tell the format.
    const QString link =
        FLinks->filePath(QString::number(++FLinkCount) + ExtractFileExt(ShownFileName(QFileInfo(argument).fileName())));
    const QByteArray target = EncodeFileName(QFileInfo(argument).absoluteFilePath());
    if (!FLinks->isValid() || symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        throw EFileError(
            QStringLiteral("\"%1\" cannot be passed on: %2.").arg(ShownFileName(argument), qt_error_string(errno)));
    return link;
}

void THelperProcess::Kill() {
    if (state() == NotRunning)
        return;
    const QSignalBlocker quiet(this);
    kill();
    waitForFinished(-1);
}
