#include "readers/documents/ZipArchive.h"

#include "base/Errors.h"

QStringList TZipArchive::GetFileNames() const {
    QStringList names;
    for (const TZipEntry& entry : FZip.Entries())
        names << entry.Name;
    return names;
}

int TZipArchive::GetIndexByFileName(const QString& fileName) const {
    const TZipEntry* entry = FZip.Find(fileName);
    return entry ? int(entry - FZip.Entries().data()) : -1;
}

QByteArray TZipArchive::GetUncompressed(int index) const {
    if (index < 0 || index >= Count())
        throw EFormatError("Index out of range.");
    return FZip.Read(FZip.Entries()[index]);
}

QByteArray TZipArchive::DecompressFileName(const QString& fileName) const {
    const int index = GetIndexByFileName(fileName);
    return index < 0 ? QByteArray() : GetUncompressed(index);
}
