#include "spreadsheet/engine/clipboard/ClipboardReaders.h"

std::optional<TXLSCellRef> TXLSClipboardReader::NeedTarget(int64_t col, int64_t row) const {
    col += FCol - FOriginCol;
    row += FRow - FOriginRow;
    if (col < 0 || col > XLSMaxCol || row < 0 || row > XLSMaxRow)
        return std::nullopt;
    if (!FSheet.MMUCells().FindCell(int(col), int(row)))
        FSheet.MMUCells().StoreBlank(int(col), int(row), 0);
    return TXLSCellRef{int(col), int(row)};
}

void TXLSClipboardReader::Store(int64_t col, int64_t row, const TXLSCellValue& value) const {
    if (const auto cell = NeedTarget(col, row))
        FSheet.SetAsVariant(cell->Col, cell->Row, value);
}

void TXLSClipboardReader::SetOrigin(int64_t col, int64_t row) {
    FOriginCol = col;
    FOriginRow = row;
}
