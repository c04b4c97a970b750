#include "spreadsheet/model/sheet/PageSetup.h"

#include "spreadsheet/model/Lookup.h"

int TXc12PageBreaks::Find(int id) const {
    return IndexWhere(*this, [&](const TXc12Break& item) { return item.Id == id; });
}

int TXc12PageBreaks::Hits(int line) const {
    return int(
        std::ranges::count_if(*this, [&](const TXc12Break& item) { return item.Min <= line && line <= item.Max; }));
}
