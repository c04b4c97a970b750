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

TXLSCellValue TCT_DdeValue::Result() const {
    using enum TST_CellType;
    constexpr TST_CellType CellTypes[] = {stctS, stctB, stctN, stctE, stctStr};
    return CellValueOf(CellTypes[size_t(T)], Val);
}

} // namespace Sml
