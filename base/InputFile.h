#pragma once

#include "base/Bytes.h"

#include <QString>

/// A regular file, read by offset. Views that outlive a load use this, since it survives a file that shrinks.
class TInputFile {
public:
    /// Throws EFileError unless `path` is a readable regular file. Never blocks on a FIFO or a device.
    explicit TInputFile(const QString& path);
    ~TInputFile();
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;

    const QString& Path() const { return FPath; }
    int Descriptor() const { return FDescriptor; }

    /// The size right now.
    uint64_t Size() const;

    /// Reads up to `count` bytes; fewer only at the end of the file. Safe to call from several threads.
    QByteArray Read(uint64_t offset, uint64_t count) const;

private:
    QString FPath;
    int FDescriptor;
};

/// The whole of a regular file. Throws EFileError.
QByteArray ReadFile(const QString& path);
