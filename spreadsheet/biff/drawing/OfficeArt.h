#pragma once

#include "base/OfficeArtRecords.h"

#include <vector>

namespace Biff {

/// A record that is kept without being understood.
struct TMSORecord : TMSOHeader {
    explicit TMSORecord(const TMSORecordView& view) : TMSOHeader(view), Body(ToByteArray(view.Body.Data())) {}

    QByteArray Body;
};

using TMSORecords = std::vector<TMSORecord>;

/// The property table of a shape ([MS-ODRAW] 2.2.9).
class TOPT {
public:
    struct TEntry {
        uint16_t Id = 0; ///< Without the two flags.
        bool IsBlip = false;
        bool IsComplex = false;
        uint32_t Value = 0;
        QByteArray Data;
    };

    /// Adds the entries of a record.
    void LoadFromBuffer(const TMSORecordView& record);

    const std::vector<TEntry>& Entries() const { return FEntries; }

    /// Throws EError for a complex entry, whose value is the size of its data.
    void SetValue(size_t index, uint32_t value);

    /// The shape's picture, counted from 1; -1 when it has none.
    int BlipId() const;
    void SetBlipId(int id);

    /// For a shape that has no picture yet.
    void AddBlipId(int id);

    /// 0 when the shape has no text.
    uint32_t TxId() const;

private:
    std::vector<TEntry> FEntries;
};

} // namespace Biff
