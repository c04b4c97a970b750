#pragma once

#include "base/ByteReader.h"
#include "spreadsheet/model/CellRefs.h"

#include <vector>

namespace Biff {

/// The number that an RkNumber stands for ([MS-XLS] 2.5.217).
double DecodeRK(uint32_t value);

/// A flags byte and `count` characters of one or two bytes, as BIFF8 stores texts.
QString BIFFStrToString(TByteReader& in, int count);

/// `size` bytes of UTF-16, up to their first NUL.
QString HlinkStrToString(TByteReader& in, uint64_t size);

/// Rows and then columns, each first and last in 16 bits.
TXLSCellArea ReadArea(TByteReader& in);

/// The same with columns of 8 bits.
TXLSCellArea ReadNarrowArea(TByteReader& in);

/// A count of 16 bits and that many areas, as far as the record holds them.
std::vector<TXLSCellArea> ReadAreas(TByteReader& in);

constexpr bool Bit(uint32_t value, int index) {
    return value >> index & 1;
}

constexpr int Bits(uint32_t value, int first, int count) {
    return int(value >> first & ((1u << count) - 1));
}

} // namespace Biff
