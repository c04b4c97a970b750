#pragma once

#include "spreadsheet/biff/records/RecordStream.h"

#include <vector>

namespace Biff {

enum class TAutoFilterOperator : uint8_t {
    afoUnassigned,
    afoLess,
    afoEqual,
    afoLessEqual,
    afoGreater,
    afoNotEqual,
    afoGreaterEqual
};
using enum TAutoFilterOperator;

enum class TAutoFilterDataType {
    afdtUnused,
    afdtFloat,
    afdtString,
    afdtBoolean,
    afdtError,
    afdtAllBlanks,
    afdtAllNonBlanks
};
using enum TAutoFilterDataType;

struct TAutoFilterCondition {
    TAutoFilterOperator CompOperator = afoUnassigned;
    TAutoFilterDataType DataType = afdtUnused;
    double Float = 0;
    uint8_t BooleanOrError = 0; ///< An error is its BIFF number.
    QString String;
};

/// The filter of one column: an AUTOFILTER record.
struct TAutoFilter {
    uint16_t Index = 0;
    uint16_t Options = 0;
    TAutoFilterCondition Condition1;
    TAutoFilterCondition Condition2;
};

/// The filters of one sheet, by their column within the filtered range.
struct TAutoFilters {
    std::vector<std::optional<TAutoFilter>> Items;

    /// After a FILTERMODE or AUTOFILTERINFO record: takes the filter records that follow it.
    void LoadFromStream(TXLSStream& stream);
};

} // namespace Biff
