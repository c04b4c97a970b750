#include "spreadsheet/ooxml/sml/ExternalLink.h"

namespace Sml {

TXc12XSheetData TCT_ExternalSheetData::Result() {
    for (const TCT_ExternalRow& row : RowXpgList)
        for (const TCT_ExternalCell& cell : row.CellXpgList) {
            if (!cell.R)
                continue;
            SetCell(cell.R->Col, cell.R->Row, CellValueOf(cell.T, cell.V));
            if (cell.Vm != 0)
                ValueMetadata[{cell.R->Row, cell.R->Col}] = cell.Vm;
        }
    return std::move(*this);
}

namespace {

using enum TST_CellType;

// Of each type of DDE value, the type of cell value that is spelt the same way.
constexpr TST_CellType DdeCellTypes[] = {stctS, stctB, stctN, stctE, stctStr};

} // namespace

TCT_ExternalSheetData TCT_ExternalSheetData::From(const TXc12XSheetData& data) {
    TCT_ExternalSheetData read;
    read.SheetId = data.SheetId;
    read.RefreshError = data.RefreshError;
    TCT_ExternalRow* row = nullptr;
    for (const auto& [place, value] : data.Cells) {
        const auto [rowIndex, col] = place;
        if (!row || row->R != rowIndex + 1) {
            row = &read.RowXpgList.Add();
            row->R = rowIndex + 1;
        }
        TCT_ExternalCell& cell = row->CellXpgList.Add();
        cell.R = TXLSCellRef{col, rowIndex};
        std::tie(cell.T, cell.V) = CellTextOf(value);
        const auto metadata = data.ValueMetadata.find(place);
        cell.Vm = metadata == data.ValueMetadata.end() ? 0 : metadata->second;
    }
    return read;
}

TXLSCellValue TCT_DdeValue::Result() const {
    return CellValueOf(DdeCellTypes[size_t(T)], Val);
}

TCT_DdeValue TCT_DdeValue::From(const TXLSCellValue& value) {
    const auto [type, text] = CellTextOf(value);
    // An empty value is "nil", which reads as nothing, whatever the text.
    const auto found = std::ranges::find(DdeCellTypes, std::holds_alternative<std::monostate>(value) ? stctS : type);
    return {TST_DdeValueType(found - std::begin(DdeCellTypes)), text};
}

} // namespace Sml
