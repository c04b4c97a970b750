#include "spreadsheet/model/sheet/Tables.h"

#include "spreadsheet/model/Lookup.h"

int TXc12Table::FindCol(QStringView name) const {
    QString plain;
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (name[at] == u'\'' && ++at == name.size())
            break;
        plain += name[at];
    }
    return IndexWhere(TableColumns, [&](const TXc12TableColumn& column) { return SameText(column.Name, plain); });
}

int TXc12Tables::Find(QStringView name) const {
    return IndexWhere(*this, [&](const TXc12Table& table) {
        return SameText(table.DisplayName, name) || SameText(table.Name, name);
    });
}

int TXc12Tables::Find(int col, int row) const {
    return IndexWhere(*this, [&](const TXc12Table& table) { return table.Ref.Contains(col, row); });
}
