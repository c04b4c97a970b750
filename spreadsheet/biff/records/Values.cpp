#include "spreadsheet/biff/records/Values.h"

#include "spreadsheet/formula/biff/BiffPtgs.h"

#include <cmath>

namespace Biff {

namespace {

// [MS-XLS] 2.5.133
constexpr uint16_t NotANumber = 0xFFFF;
enum class TResultType : uint8_t { Text, Boolean, Error, EmptyText };

} // namespace

double DecodeRK(uint32_t value) {
    const double number = Bit(value, 1) ? int32_t(value) >> 2 : std::bit_cast<double>(uint64_t(value & ~3u) << 32);
    return Bit(value, 0) ? number / 100 : number;
}

TXLSCellValue NumberValue(double value) {
    return std::isfinite(value) ? TXLSCellValue(value) : TXLSCellValue(errNum);
}

TXLSCellValue ReadBoolErr(TByteReader in) {
    const uint8_t value = in.U8();
    return in.U8() == 0 ? TXLSCellValue(value != 0) : TXLSCellValue(ErrorCodeToCellError(value));
}

std::optional<TXLSCellValue> ReadFormulaValue(TByteReader in) {
    TByteReader result = in.Sub(sizeof(double));
    if (result.At(6).U16() != NotANumber)
        return NumberValue(result.F64());
    const uint8_t value = result.At(2).U8();
    const auto type = result.Enum8<TResultType>();
    if (type == TResultType::Boolean)
        return value != 0;
    if (type == TResultType::Error)
        return ErrorCodeToCellError(value);
    return std::nullopt;
}

QString BIFFStrToString(TByteReader& in, int count) {
    if (count == 0 && in.AtEnd())
        return {};
    return Bit(in.U8(), 0) ? in.Utf16(count) : QString::fromLatin1(QByteArrayView(in.Bytes(count)));
}

QString HlinkStrToString(TByteReader& in, uint64_t size) {
    return in.Sub(size).Utf16(size / 2).section(QChar(0), 0, 0);
}

TXLSCellArea ReadArea(TByteReader& in) {
    const int row1 = in.U16();
    const int row2 = in.U16();
    const int col1 = std::min<int>(in.U16(), XLSMaxCol);
    const int col2 = std::min<int>(in.U16(), XLSMaxCol);
    return NormalizeArea({col1, row1, col2, row2});
}

TXLSCellArea ReadNarrowArea(TByteReader& in) {
    const int row1 = in.U16();
    const int row2 = in.U16();
    return NormalizeArea({in.U8(), row1, in.U8(), row2});
}

std::vector<TXLSCellArea> ReadAreas(TByteReader& in) {
    constexpr int AreaSize = 8;
    std::vector<TXLSCellArea> areas;
    for (int count = in.U16(); count > 0 && in.Remaining() >= AreaSize; --count)
        areas.push_back(ReadArea(in));
    return areas;
}

} // namespace Biff
