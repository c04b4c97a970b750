#include "platform/process/HelperProcess.h"

#include "base/Errors.h"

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
    start(program, arguments);
    if (!waitForStarted(-1))
        throw EFileError(QStringLiteral("The program \"%1\" is not installed.").arg(program));
}

void THelperProcess::Kill() {
    if (state() == NotRunning)
        return;
    const QSignalBlocker quiet(this);
    kill();
    waitForFinished(-1);
}
