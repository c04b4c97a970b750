#pragma once

#include "base/ByteWriter.h"

/// Builds a ZIP archive in memory.
class TZipWriter {
public:
    /// Deflates the content where that makes it smaller.
    void Add(const QString& name, const QByteArray& content);

    /// The finished archive.
    QByteArray Finish();

private:
    TByteWriter FArchive;
    TByteWriter FDirectory;
    uint32_t FCount = 0;
};
