#include "spreadsheet/model/sheet/Worksheet.h"

#include "base/Errors.h"
#include "spreadsheet/model/Lookup.h"

namespace {

constexpr int MaxSheets = 32767;

} // namespace

QString TXc12DataWorksheet::QuotedName() const {
    const QString quoted = QuoteSheetName(Name);
    const bool plain = std::ranges::all_of(Name, [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x80; });
    return plain || quoted != Name ? quoted : u'\'' + Name + u'\'';
}

void TXc12DataWorksheet::Clear() {
    Cells.Clear();
    static_cast<TXc12SheetContent&>(*this) = TXc12SheetContent();
}

TXc12DataWorksheet& TXc12DataWorksheets::Add(int sheetId) {
    TXc12DataWorksheet& sheet = Insert(Count());
    if (sheetId >= 0)
        sheet.SheetId = sheetId;
    return sheet;
}

TXc12DataWorksheet& TXc12DataWorksheets::Insert(int index) {
    if (Count() >= MaxSheets)
        throw EFormatError("The workbook has too many sheets.");
    index = std::clamp(index, 0, Count());
    TXc12DataWorksheet& sheet = **FItems.insert(FItems.begin() + index, std::make_unique<TXc12DataWorksheet>(FSST));
    sheet.SheetId = Count();
    Renumber(index);
    return sheet;
}

void TXc12DataWorksheets::Delete(int index) {
    if (!Has(index))
        return;
    FItems.erase(FItems.begin() + index);
    Renumber(index);
}

int TXc12DataWorksheets::Find(QStringView name) const {
    return IndexWhere(FItems, [&](const auto& sheet) { return SameText(sheet->Name, name); });
}

void TXc12DataWorksheets::Renumber(int from) {
    for (int index = from; index < Count(); ++index)
        FItems[index]->FIndex = index;
}
