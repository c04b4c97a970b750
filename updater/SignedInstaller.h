#pragma once

#include <QByteArray>
#include <QString>

// An installer file is a program, then the program's Ed25519 signature, then the eight letters "LXSIGNED".
// scripts/sign-installer makes one.

/// The program in an installer file. Throws EError unless the holder of `publisherKey` signed it.
QByteArray ReadVerifiedInstaller(const QString& path, const QByteArray& publisherKey);

/// Replaces this process by a silent run of `program`. It runs from sealed memory, so that nobody can exchange it
/// after it was verified. Throws EError when it cannot be started.
[[noreturn]] void BecomeInstaller(const QByteArray& program);
