#pragma once

#include "spreadsheet/biff/records/RecordStream.h"

#include <map>
#include <vector>

namespace Biff {

/// A record, or a subrecord, that owns its bytes.
struct TRawRecord {
    TRecId Id = {};
    QByteArray Body;

    TByteReader Reader(uint64_t offset = 0) const { return TByteReader(AsBytes(Body)).At(offset); }
};

/// The records of one substream that the workbook model has no place for, in the order of the file. Records that every
/// such substream must have are filled in with their defaults where the file lacks them.
class TRecordStorage {
public:
    enum class TKind { Globals, Sheet };

    explicit TRecordStorage(TKind kind);

    const std::vector<TRawRecord>& Records() const { return FRecords; }

    /// The file's record of that kind, else the default one, else null.
    const TRawRecord* FindRecord(TRecId id) const;

    /// Puts the record in the place of its default if it has one, else at the end.
    void AddRec(const TRecord& record);

    /// Places a marker, once.
    void UpdateInternal(TRecId marker);

private:
    TRawRecord* Place(TRecId id);

    std::span<const TRawRecord> FPendingDefaults;
    std::vector<TRawRecord> FRecords;
    std::map<TRecId, size_t> FPlacedDefaults;
};

} // namespace Biff
