#include "spreadsheet/biff/rules/AutoFilters.h"

#include "spreadsheet/biff/records/Tolerance.h"
#include "spreadsheet/biff/records/Values.h"

namespace Biff {

namespace {

constexpr int ConditionSize = 10;
constexpr int ColumnCount = 256;

// [MS-XLS] 2.5.5
enum class TValueType : uint8_t { Rk = 2, Double = 4, String = 6, BoolErr = 8, Blanks = 12, NonBlanks = 14 };

TAutoFilterCondition ReadCondition(TByteReader in, TByteReader& strings) {
    const auto type = in.Enum8<TValueType>();
    const auto comparison = in.Enum8<TAutoFilterOperator>();
    switch (type) {
    case TValueType::Rk:
        return {comparison, afdtFloat, DecodeRK(in.U32())};
    case TValueType::Double:
        return {comparison, afdtFloat, in.F64()};
    case TValueType::String:
        in.Skip(4);
        return {.CompOperator = comparison, .DataType = afdtString, .String = BIFFStrToString(strings, in.U8())};
    case TValueType::BoolErr:
        return {
            .CompOperator = comparison, .DataType = in.U8() != 0 ? afdtError : afdtBoolean, .BooleanOrError = in.U8()};
    case TValueType::Blanks:
        return {comparison, afdtAllBlanks};
    case TValueType::NonBlanks:
        return {comparison, afdtAllNonBlanks};
    }
    return {comparison};
}

TAutoFilter ReadFilter(TByteReader in) {
    TAutoFilter filter{in.U16(), in.U16()};
    if (filter.Index >= ColumnCount)
        throw EFormatError("The filter's column lies outside the sheet.");
    TByteReader strings = in.At(in.Position() + 2 * ConditionSize);
    filter.Condition1 = ReadCondition(in.Sub(ConditionSize), strings);
    filter.Condition2 = ReadCondition(in.Sub(ConditionSize), strings);
    return filter;
}

} // namespace

void TAutoFilters::LoadFromStream(TXLSStream& stream) {
    stream.NextIf(TRecId::AutoFilterInfo);
    while (const auto record = stream.NextIf(TRecId::AutoFilter)) {
        ReadIfSound([&] {
            const TAutoFilter filter = ReadFilter(record->Reader());
            Items.resize(std::max<size_t>(Items.size(), filter.Index + 1));
            Items[filter.Index] = filter;
        });
    }
}

} // namespace Biff
