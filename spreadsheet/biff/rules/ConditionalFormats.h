#pragma once

#include "spreadsheet/biff/records/RecordStream.h"
#include "spreadsheet/biff/records/Values.h"

#include <array>
#include <optional>

namespace Biff {

enum class TConditionType : uint8_t { CellValue = 1, Formula = 2 };

enum class TConditionOperator : uint8_t {
    coNoComparision,
    coBetween,
    coNotBetween,
    coEqual,
    coNotEqual,
    coGreater,
    coLess,
    coGreateEqual,
    coLessEqual,
};
using enum TConditionOperator;

/// [MS-XLS] 2.5.93. A height or colour of -1 leaves the cell's own.
struct TCondFmtFont {
    int32_t Height = -1;
    uint32_t Options = 0;
    uint16_t Weight = 400;
    uint16_t Escapement = 0;
    uint8_t Underline = 0;
    int32_t ColorIndex = -1;
    uint32_t ModifiedFlags = 0x9A;
    uint32_t EscapementModified = 1;
    uint32_t UnderlineModified = 1;
};

struct TCondFmtBorder {
    uint16_t Linestyle = 0;            ///< Four bits for each edge.
    uint32_t ColorIndex = 0x20402040;  ///< Seven bits for each edge.
    std::array<bool, 4> Assigned = {}; ///< Left, top, right, bottom.
};

struct TCondFmtPattern {
    uint16_t PatternStyle = 0;
    uint16_t ColorIndex = 0;
    std::array<bool, 3> Assigned = {}; ///< Pattern, foreground, background.
};

/// One condition with the format that it gives: a CF record.
struct TCondFmtData {
    TConditionType CFType = TConditionType::CellValue;
    TConditionOperator Operator = coEqual;
    uint32_t Flags = 0;
    std::optional<TCondFmtFont> FmtFont;
    std::optional<TCondFmtBorder> FmtBorder;
    std::optional<TCondFmtPattern> FmtPattern;
    QByteArray Formula1; ///< BIFF8 tokens.
    QByteArray Formula2;
};

/// Up to three conditions for some cells.
struct TConditionalFormat {
    std::vector<TCondFmtData> Conditions;
    std::vector<TXLSCellArea> Areas;
};

/// Reads a CONDFMT record and takes the CF records that follow it: none when there are none. Throws EFormatError when
/// none of them is sound.
std::optional<TConditionalFormat> ReadConditionalFormat(TXLSStream& stream, const TRecord& condFmt);

} // namespace Biff
