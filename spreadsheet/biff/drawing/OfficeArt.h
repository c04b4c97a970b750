#pragma once

#include "base/ByteReader.h"

#include <vector>

namespace Biff {

/// The kinds of record in the Office drawing format ([MS-ODRAW] 2.2).
enum class TFbt : uint16_t {
    DggContainer = 0xF000,
    BStoreContainer = 0xF001,
    DgContainer = 0xF002,
    SpgrContainer = 0xF003,
    SpContainer = 0xF004,
    SolverContainer = 0xF005,
    Dgg = 0xF006,
    Bse = 0xF007,
    Dg = 0xF008,
    Spgr = 0xF009,
    Sp = 0xF00A,
    Opt = 0xF00B,
    ClientTextbox = 0xF00D,
    ChildAnchor = 0xF00F,
    ClientAnchor = 0xF010,
    ClientData = 0xF011,
    FirstBlip = 0xF018,
    LastBlip = 0xF117,
    RegroupItems = 0xF118,
    ColorMru = 0xF11A,
    SplitMenuColors = 0xF11E,
    TertiaryOpt = 0xF122,
};

struct TMSOHeader {
    uint16_t VerInst = 0;
    TFbt FBT = {};
    uint32_t Length = 0;

    int Instance() const { return VerInst >> 4; }
};

/// A record with a view of its body, which for a container is the records inside it.
struct TMSORecordView : TMSOHeader {
    TByteReader Body;
};

/// The records that `in` holds. One that claims more than is left gets the rest, as writers misjudge their containers.
std::vector<TMSORecordView> ReadMSORecords(TByteReader in);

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
