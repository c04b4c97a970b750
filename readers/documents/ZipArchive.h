#pragma once

#include "base/ZipReader.h"

#include <QStringList>

/// The parts of a document package, by index or by name. Failures throw EFormatError.
class TZipArchive {
public:
    /// `archive` must outlive this object.
    explicit TZipArchive(TBytes archive) : FZip(archive) {}

    int Count() const { return int(FZip.Entries().size()); }
    QStringList GetFileNames() const;

    /// Without regard to letter case; -1 when there is no such entry.
    int GetIndexByFileName(const QString& fileName) const;

    QByteArray GetUncompressed(int index) const;

    /// Empty when there is no such entry.
    QByteArray DecompressFileName(const QString& fileName) const;

private:
    TZipReader FZip;
};
