#include "controls/hex/HexLayout.h"

namespace {

constexpr int GroupSize = 4;
constexpr int ColumnsPerByte = 3;
constexpr int FewestAddressDigits = 8;

QString Hexadecimal(uint64_t value, int digits) {
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

} // namespace

int THexLayout::DigitsColumn(int index) const {
    return FAddressDigits + 2 + index * ColumnsPerByte;
}

int THexLayout::CharColumn(int index) const {
    return DigitsColumn(FBytesPerRow) + 1 + index;
}

void THexLayout::SetColumns(int columns) {
    FAddressDigits = int(Hexadecimal(FFile.Size(), FewestAddressDigits).size());
    const int fitting = (columns - DigitsColumn(0) - 1) / (ColumnsPerByte + 1);
    FBytesPerRow = std::max(GroupSize, fitting - fitting % GroupSize);
}

uint64_t THexLayout::RowStart(uint64_t offset) const {
    return offset - offset % FBytesPerRow;
}

uint64_t THexLayout::RowEnd(uint64_t start) const {
    return std::min(start + FBytesPerRow, FFile.Size());
}

TByteRange THexLayout::LineAt(uint64_t offset) const {
    return {RowStart(offset), RowEnd(RowStart(offset))};
}

std::vector<int> THexLayout::Rules() const {
    return {DigitsColumn(0) - 1, CharColumn(0) - 1};
}

TRow THexLayout::ReadRow(uint64_t start) const {
    TRow row{{start, RowEnd(start)}, Hexadecimal(start, FAddressDigits)};
    const int count = int(row.Bytes.End - start);
    for (int i = 0; i < count; ++i) {
        const QString digits = Hexadecimal(FFile.ByteAt(start + i), 2) + u' ';
        row.Cells.push_back({{start + i, start + i + 1}, DigitsColumn(i), ColumnsPerByte, digits});
    }
    for (int i = 0; i < count; ++i) {
        const QChar character(AnsiChar(FFile.ByteAt(start + i)));
        row.Cells.push_back({{start + i, start + i + 1}, CharColumn(i), 1, character.isPrint() ? character : u'.'});
    }
    return row;
}
