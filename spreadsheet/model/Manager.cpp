#include "spreadsheet/model/Manager.h"

void TXc12Manager::Clear() {
    Worksheets.Clear();
    StyleSheet.Clear();
    SST.Clear();
    Workbook = TXc12DataWorkbook();
    XLinks.clear();
    ExtNames97 = {};
    Images = {};
    FileData = {};
    ResultsMissing = false;
    LeftOut.clear();
}

void TXc12Manager::LeaveOut(const QString& part) {
    if (!LeftOut.contains(part))
        LeftOut.append(part);
}

void TXc12Manager::FireReadCellEvent(const TXLSEventCell& cell) const {
    if (OnReadCell)
        OnReadCell(cell);
}

void TXc12Manager::BeginProgress(TXLSProgressType type, int64_t count) {
    FProgressType = type;
    FProgressCount = count;
    if (OnProgress)
        OnProgress(type, xpsBegin, 0);
}

void TXc12Manager::WorkProgress(int64_t value) const {
    if (OnProgress && FProgressCount > 0)
        OnProgress(FProgressType, xpsWork, double(value) / double(FProgressCount));
}

void TXc12Manager::EndProgress() const {
    if (OnProgress)
        OnProgress(FProgressType, xpsEnd, 1);
}

QString TXc12Manager::FilenameAsXLS() const {
    if (Filename.isEmpty())
        return {};
    return QString(Filename).insert(Filename.lastIndexOf(u'/') + 1, u'[') + u']';
}

std::optional<TXc12TablePlace> TXc12Manager::FindTable(QStringView name) const {
    for (int sheet = 0; sheet < Worksheets.Count(); ++sheet)
        if (const int index = Worksheets[sheet].Tables.Find(name); index >= 0)
            return TXc12TablePlace{sheet, index};
    return {};
}

std::vector<bool> TXc12Manager::UsedXFs() const {
    std::vector<bool> used(StyleSheet.XFs.Count());
    const auto use = [&](int xf) {
        if (size_t(xf) < used.size())
            used[xf] = true;
    };
    for (int index = 0; index < Worksheets.Count(); ++index) {
        const TXc12DataWorksheet& sheet = Worksheets[index];
        const TXLSCellMMU& cells = sheet.Cells;
        for (int row = cells.NextRow(0); row >= 0; row = cells.NextRow(row + 1)) {
            use(cells.FindRow(row)->Style);
            for (const TXLSCellItem& cell : cells.RowCells(row))
                use(cell.Style());
        }
        for (const TXc12Column& column : sheet.Columns.CopyHitList(0, XLSMaxCol))
            use(column.Style);
    }
    return used;
}
