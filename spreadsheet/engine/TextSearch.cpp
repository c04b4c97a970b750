#include "spreadsheet/engine/TextSearch.h"

#include "spreadsheet/engine/Workbook.h"

bool TXLSTextSearch::FindText(const QString& text, bool caseInsensitive) {
    for (; !text.isEmpty() && FLast.Sheet < FWorkbook.Count(); FLast = {FLast.Sheet + 1}) {
        const TXLSWorksheet& sheet = FWorkbook[FLast.Sheet];
        const auto misses = [&](int row, const TXLSCellItem& cell) {
            if (row == FLast.Row && cell.Col() < FLast.Col)
                return true;
            const QString content = sheet.GetAsString(cell.Col(), row);
            const int from = row == FLast.Row && cell.Col() == FLast.Col ? FLast.TextPos : 0;
            const qsizetype at = content.indexOf(text, from, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            if (at >= 0)
                FLast = {FLast.Sheet, cell.Col(), row, int(at) + 1, content};
            return at < 0;
        };
        if (!sheet.MMUCells().ForEachCell(TXLSCellArea::OfRows(FLast.Row, XLSMaxRow), misses))
            return true;
    }
    return false;
}

const TXLSFindData& TXLSTextSearch::GetFindData() const {
    if (FLast.TextPos == 0)
        throw EError("There is no text found");
    return FLast;
}
