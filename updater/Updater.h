#pragma once

#include <QStringList>
#include <functional>

/// Whether the folder of the running program is closed to the user, and the program itself safe to raise.
bool InstallationNeedsRaisedRights();

struct TUpdaterSettings {
    QByteArray PublisherKey;      ///< Without one nothing is run.
    int DelayMilliseconds = 3000; ///< Time for the program that is being replaced to close.
    bool RaiseRights = InstallationNeedsRaisedRights();
    std::function<void(const QString& message)> OnFailureShown;
};

/// The whole of lxupdate. "/update INSTALLER" shows the window, which never has raised rights. The window starts the
/// program again as "--install INSTALLER", through pkexec where that is needed; this second process verifies the
/// installer and then becomes it.
int RunUpdater(int count, char** values, const TUpdaterSettings& settings);

inline const QString InstallSwitch = QStringLiteral("--install");
