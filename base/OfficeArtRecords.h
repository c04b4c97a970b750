#pragma once

#include "base/ByteReader.h"

#include <vector>

/// The kinds of record in the Office drawing format ([MS-ODRAW] 2.2), which workbooks and Word documents share.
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
    FirstBlip = 0xF018, ///< A picture record is FirstBlip plus the kind of its picture.
    EmfBlip = 0xF01A,
    PictBlip = 0xF01C,
    DibBlip = 0xF01F,
    LastBlip = 0xF117,
    RegroupItems = 0xF118,
    ColorMru = 0xF11A,
    SplitMenuColors = 0xF11E,
    TertiaryOpt = 0xF122,
};

/// The eight bytes in front of every record.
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

/// The record at the reader's place, of whatever kind; throws EFormatError when fewer than eight bytes are left. One
/// that claims more than is left gets the rest, as writers misjudge their containers.
TMSORecordView ReadMSORecord(TByteReader& in);

/// The records that `in` holds, up to the first that is of no kind of this format (the rest cannot be records).
std::vector<TMSORecordView> ReadMSORecords(TByteReader in);

/// The first record of that kind among those that `in` holds; an empty one of no kind where there is none.
TMSORecordView FindMSORecord(TByteReader in, TFbt type);
