#pragma once

#include "base/Bytes.h"

#include <QString>
#include <array>
#include <vector>

using TClassId = std::array<uint8_t, 16>;

/// A stream or storage of a compound file. It lives as long as its TCompoundFile.
struct TCompoundEntry {
    QString Name;
    bool IsStorage = false;
    TClassId ClassId = {};
    uint64_t Size = 0;
    uint32_t FirstSector = 0;
    std::vector<const TCompoundEntry*> Children; ///< Sorted by name, without regard to case.

    /// The child of that name in any letter case, or null.
    const TCompoundEntry* Find(QStringView name) const;
};

/// Reads a compound file ([MS-CFB]): the container of .doc, .xls and .msg files. Failures throw EFormatError.
class TCompoundFile {
public:
    /// `file` must outlive this object.
    explicit TCompoundFile(TBytes file);
    TCompoundFile(const TCompoundFile&) = delete;
    TCompoundFile& operator=(const TCompoundFile&) = delete;

    static bool HasSignature(TBytes bytes);

    const TCompoundEntry& Root() const { return FEntries.front(); }

    QByteArray Read(const TCompoundEntry& stream) const;

    /// A stream of the root storage.
    QByteArray Read(QStringView name) const;

private:
    TBytes Sector(uint32_t index) const;
    QByteArray ReadWholeChain(uint32_t first) const;
    void ReadFat();
    void ReadDirectory(uint32_t first);

    TBytes FFile;
    uint32_t FSectorSize = 0;
    std::vector<uint32_t> FFat;
    std::vector<uint32_t> FMiniFat;
    std::vector<uint32_t> FMiniStreamSectors;
    std::vector<TCompoundEntry> FEntries;
};
