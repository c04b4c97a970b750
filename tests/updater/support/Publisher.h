#pragma once

#include "tests/support/Fixtures.h"

/// A publisher with a new key. The test build of lxupdate trusts the one that was made last.
class TPublisher {
public:
    TPublisher();

    static QString UpdaterPath();

    /// A script that notes its parameters and ends with `status`.
    QByteArray Installer(int status = 0) const;
    QByteArray Sign(const QByteArray& program) const;

    /// Both are empty until it has happened.
    QByteArray InstallerRun() const { return Content("run"); }
    QByteArray FailureShown() const { return Content("failure"); }

private:
    QByteArray Content(const QString& name) const;

    TScratchFolder FFolder;
};
