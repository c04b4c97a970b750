#pragma once

#include "base/ByteReader.h"
#include "spreadsheet/model/CellRefs.h"
#include "spreadsheet/model/CellValue.h"

#include <vector>

namespace Biff {

/// The colours of the palette before this one are fixed.
constexpr int FirstCustomColor = 8;

/// The number that an RkNumber stands for ([MS-XLS] 2.5.217).
double DecodeRK(uint32_t value);

/// A stored number as a cell's value: #NUM! unless it is finite.
TXLSCellValue NumberValue(double value);

/// A byte, and another that says whether it is an error's code or a Boolean.
TXLSCellValue ReadBoolErr(TByteReader in);

/// The eight bytes of a formula's stored result. Nothing for a text, which follows in a STRING record unless it is
/// empty.
std::optional<TXLSCellValue> ReadFormulaValue(TByteReader in);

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
