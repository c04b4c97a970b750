#include "spreadsheet/engine/sheet/FormattedObjects.h"

#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/sheet/Worksheet.h"

TXc12CellFormat TXLSFormattedObj::Format() const {
    return FSheet.Styles().BeginEdit(Style());
}

void TXLSFormattedObj::ChangeFormat(const std::function<void(TXc12CellFormat&)>& change) {
    TXc12CellFormat format = Format();
    const TXc12Fill before = format.Fill;
    change(format);
    if (before.PatternType == efpNone && format.Fill.PatternType == efpNone && format.Fill.FgColor != before.FgColor)
        format.Fill.PatternType = efpSolid;
    FSheet.Workbook().ReleaseUnusedStyles();
    StoreXF(FSheet.Styles().EndEdit(Style(), format));
}

int TXLSCell::Style() const {
    return FSheet.StyleAt(FCol, FRow);
}

void TXLSCell::StoreXF(int xf) {
    if (FSheet.MMUCells().FindCell(FCol, FRow))
        FSheet.MMUCells().SetStyle(FCol, FRow, xf);
    else if (xf != Style())
        FSheet.MMUCells().StoreBlank(FCol, FRow, xf);
}
