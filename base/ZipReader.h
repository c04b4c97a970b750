#pragma once

#include "base/Deflate.h"
#include "base/Errors.h"

#include <QDateTime>
#include <QHash>
#include <optional>
#include <vector>

/// An entry's content does not have the checksum that the archive gives for it.
class EZipFileCRCError : public EFormatError {
public:
    using EFormatError::EFormatError;
};

struct TZipEntry {
    QString Name; ///< With forward slashes and no leading one. Never use it as a path.
    uint16_t Method = 0;
    bool Encrypted = false;
    uint32_t Crc = 0;
    uint64_t CompressedSize = 0;
    uint64_t Size = 0;
    uint64_t HeaderOffset = 0;
    uint16_t DosDate = 0;
    uint16_t DosTime = 0;
};

/// The directory of a ZIP or ZIP64 archive, and its stored and deflated entries. Failures throw EFormatError.
class TZipReader {
public:
    /// `archive` must outlive the reader.
    explicit TZipReader(TBytes archive);

    static bool HasSignature(TBytes bytes);

    const std::vector<TZipEntry>& Entries() const { return FEntries; }

    /// Looks a name up without regard to letter case or a leading slash; null when there is none.
    const TZipEntry* Find(const QString& name) const;

    /// The entry's content, checked against its size and CRC.
    QByteArray Read(const TZipEntry& entry) const;
    QByteArray Read(const QString& name) const;

    /// The entry as it lies in the archive.
    TBytes CompressedBytes(const TZipEntry& entry) const;

private:
    TBytes FArchive;
    std::vector<TZipEntry> FEntries;
    QHash<QString, size_t> FIndex;
};

/// One entry's content, piece by piece. Its size and CRC are checked as its last byte is read.
class TZipEntryStream {
public:
    TZipEntryStream(const TZipReader& archive, const TZipEntry& entry);
    TZipEntryStream(TBytes compressed, const TZipEntry& entry);

    /// Returns the number of bytes put into `out`; 0 at the end.
    size_t Read(std::span<uint8_t> out);

private:
    TZipEntry FEntry;
    TBytes FInput;
    std::optional<TInflater> FInflater;
    uint64_t FDone = 0;
    uint32_t FCrc = 0;
};

/// A copy of one entry that outlives its archive, and stays compressed until somebody asks for it.
class TPackedZipEntry {
public:
    /// An empty entry.
    TPackedZipEntry() = default;
    TPackedZipEntry(const TZipReader& archive, const TZipEntry& entry);

    uint64_t Size() const { return FEntry.Size; }

    /// The content, checked against its size and CRC.
    QByteArray Read() const;

private:
    TZipEntry FEntry;
    QByteArray FCompressed;
};
