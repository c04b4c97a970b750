#include "base/OfficeArtRecords.h"

#include <algorithm>

TMSORecordView ReadMSORecord(TByteReader& in) {
    const TMSOHeader header{in.U16(), in.Enum16<TFbt>(), in.U32()};
    return {header, in.Sub(std::min<uint64_t>(header.Length, in.Remaining()))};
}

std::vector<TMSORecordView> ReadMSORecords(TByteReader in) {
    constexpr int HeaderSize = 8;
    std::vector<TMSORecordView> records;
    while (in.Remaining() >= HeaderSize) {
        TMSORecordView record = ReadMSORecord(in);
        if (record.FBT < TFbt::DggContainer)
            break;
        records.push_back(std::move(record));
    }
    return records;
}

TMSORecordView FindMSORecord(TByteReader in, TFbt type) {
    for (TMSORecordView& record : ReadMSORecords(in))
        if (record.FBT == type)
            return std::move(record);
    return {};
}
