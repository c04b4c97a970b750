#pragma once

#include "spreadsheet/model/CellRefs.h"
#include "spreadsheet/model/CellValue.h"

#include <cstdint>

/// The operand tokens of [MS-XLS] 2.5.198, in their reference class. The operators are those of TXLSPtgId.
enum class TBiffPtg : uint8_t {
    MissArg = 0x16,
    Str = 0x17,
    Extended = 0x18,
    Attr = 0x19,
    Err = 0x1C,
    Bool = 0x1D,
    Int = 0x1E,
    Num = 0x1F,
    Array = 0x20,
    Func = 0x21,
    FuncVar = 0x22,
    Name = 0x23,
    Ref = 0x24,
    Area = 0x25,
    MemArea = 0x26,
    MemErr = 0x27,
    MemNoMem = 0x28,
    MemFunc = 0x29,
    RefErr = 0x2A,
    AreaErr = 0x2B,
    RefN = 0x2C,
    AreaN = 0x2D,
    MemAreaN = 0x2E,
    MemNoMemN = 0x2F,
    NameX = 0x39,
    Ref3d = 0x3A,
    Area3d = 0x3B,
    RefErr3d = 0x3C,
    AreaErr3d = 0x3D,
};

/// The two bits of an operand token's id that say how it is taken.
enum class TBiffClass : uint8_t { Reference = 0x20, Value = 0x40, Array = 0x60 };

namespace Biff {

/// The number of a call of a function that a name gives: the first operand.
constexpr int AddInFunction = 255;
constexpr uint16_t RelativeColBit = 0x4000;
constexpr uint16_t RelativeRowBit = 0x8000;
constexpr int MaxRow5 = 16383;
constexpr uint8_t BaseIdMask = 0x1F;

constexpr uint8_t AttrChoose = 0x04;
constexpr uint8_t AttrSum = 0x10;
constexpr uint8_t AttrSpace = 0x40;

/// Indexed by TXc12CellError, from #NULL! on.
constexpr uint8_t ErrorCodes[] = {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A, 0x2B};

} // namespace Biff

constexpr TBiffPtg PtgToRefClass(uint8_t id) {
    return TBiffPtg(id >= 0x40 && id < 0x80 ? (id & Biff::BaseIdMask) | uint8_t(TBiffClass::Reference) : id);
}

/// The error of a BIFF error number, or the unknown error.
constexpr TXc12CellError ErrorCodeToCellError(uint8_t code) {
    const auto found = std::ranges::find(Biff::ErrorCodes, code);
    return TXc12CellError(found == std::end(Biff::ErrorCodes) ? 0 : found - Biff::ErrorCodes + 1);
}
