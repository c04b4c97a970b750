#include "spreadsheet/engine/sheet/RefAccess.h"

#include "spreadsheet/engine/Workbook.h"

TXLSCellRef TXLSRefAccess::CellOrThrow(QStringView ref) {
    const auto cell = ParseCellRef(ref);
    if (!cell)
        throw EError(XLSMessageText(TXLSMessage::InvalidCellRef, ref.toString()));
    return *cell;
}

std::optional<TXLSCellRef> TXLSRefAccess::CellOrWarn(QStringView ref) const {
    const auto cell = ParseCellRef(ref);
    if (!cell)
        FSheet.Workbook().Errors().Warning(ref.toString(), TXLSMessage::InvalidCellRef);
    return cell;
}
