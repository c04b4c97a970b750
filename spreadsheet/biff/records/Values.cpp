#include "spreadsheet/biff/records/Values.h"

namespace Biff {

double DecodeRK(uint32_t value) {
    const double number = Bit(value, 1) ? int32_t(value) >> 2 : std::bit_cast<double>(uint64_t(value & ~3u) << 32);
    return Bit(value, 0) ? number / 100 : number;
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
