#pragma once

#include "base/Bytes.h"

#include <QSaveFile>

/// A save in progress. The bytes go to a temporary file beside the target, which replaces the target on Commit.
/// Without a Commit the target stays as it was. Every failure throws EFileError.
class TAtomicFile {
public:
    explicit TAtomicFile(const QString& path);

    void Write(TBytes bytes);
    void Write(const QByteArray& bytes) { Write(AsBytes(bytes)); }

    /// For writers that seek or want a device. A failed write to it surfaces in Commit.
    QIODevice& Device() { return FFile; }

    void Commit();

private:
    [[noreturn]] void Fail() const;

    QSaveFile FFile;
};

/// Replaces the file at `path` by `bytes`, or throws EFileError and leaves it alone.
void SaveFile(const QString& path, TBytes bytes);
void SaveFile(const QString& path, const QByteArray& bytes);
