#pragma once

#include "base/Bytes.h"

#include <QSaveFile>

/// A QSaveFile that remembers a write that came up short, which Qt does not take for a failure.
class TCheckedSaveFile final : public QSaveFile {
public:
    using QSaveFile::QSaveFile;

    bool CameUpShort() const { return FShortBy != 0; }
    /// What the system said of the write after the short one, which failed.
    int ShortWriteError() const { return FError; }

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    qint64 FShortBy = 0;
    int FError = 0;
};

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

    /// Throws the failure of a write to Device() with what the system said of it.
    [[noreturn]] void Fail() const;

private:
    QString Reason() const;
    /// Gives the stand-in the target's name.
    void RenameStandIn();

    QString FShownPath;
    /// A descriptor that closes with its owner.
    struct TDescriptor {
        int Value = -1;
        TDescriptor() = default;
        TDescriptor(const TDescriptor&) = delete;
        TDescriptor& operator=(const TDescriptor&) = delete;
        ~TDescriptor();
    };

    /// For a target whose name Qt cannot hold: its folder, its name, and the name of ours that is written meanwhile.
    TDescriptor FFolder;
    QByteArray FTargetName;
    QByteArray FStandIn;
    TCheckedSaveFile FFile;
};

/// Replaces the file at `path` by `bytes`, or throws EFileError and leaves it alone.
void SaveFile(const QString& path, TBytes bytes);
void SaveFile(const QString& path, const QByteArray& bytes);
