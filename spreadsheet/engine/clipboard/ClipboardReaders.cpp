#include "spreadsheet/engine/clipboard/ClipboardReaders.h"

std::optional<TXLSCellRef> TXLSClipboardReader::Target(int64_t col, int64_t row) const {
    col += FCol - FOriginCol;
    row += FRow - FOriginRow;
    if (col < 0 || col > XLSMaxCol || row < 0 || row > XLSMaxRow)
        return std::nullopt;
    return TXLSCellRef{int(col), int(row)};
}

void TXLSClipboardReader::Store(int64_t col, int64_t row, const TXLSCellValue& value) const {
    if (const auto cell = Target(col, row))
        FSheet.SetAsVariant(cell->Col, cell->Row, value);
}

void TXLSClipboardReader::SetOrigin(int64_t col, int64_t row) {
    FOriginCol = col;
    FOriginRow = row;
}
