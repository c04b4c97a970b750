// lxupdate as tests need it: with their key, without the wait, and ending by itself once it shows a failure.
#include "base/AtomicFile.h"
#include "updater/Updater.h"

#include <QCoreApplication>

int main(int count, char** values) {
    const auto reportAndEnd = [](const QString& message) {
        SaveFile(qEnvironmentVariable("TEST_FAILURE_FILE"), message.toUtf8());
        QCoreApplication::quit();
    };
    return RunUpdater(count, values,
                      {.PublisherKey = QByteArray::fromHex(qgetenv("TEST_PUBLISHER_KEY")),
                       .DelayMilliseconds = 0,
                       .RaiseRights = qEnvironmentVariableIsSet("TEST_RAISE_RIGHTS"),
                       .OnFailureShown = reportAndEnd});
}
