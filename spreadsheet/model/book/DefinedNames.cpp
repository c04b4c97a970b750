#include "spreadsheet/model/book/DefinedNames.h"

#include "spreadsheet/model/Lookup.h"

#include <array>

namespace {

constexpr QStringView BuiltInPrefix = u"_xlnm.";

/// In the order of TXc12BuiltInName.
constexpr std::array<QStringView, size_t(bnNone)> BuiltInNames = {
    u"Consolidate_Area", u"Extract",      u"Database",    u"Criteria",
    u"Print_Area",       u"Print_Titles", u"Sheet_Title", u"_FilterDatabase"};

QStringView WithoutPrefix(QStringView name) {
    return name.startsWith(BuiltInPrefix) ? name.sliced(BuiltInPrefix.size()) : name;
}

std::pair<QString, int> Key(QStringView name, int sheetId) {
    return {WithoutPrefix(name).toString().toCaseFolded(), sheetId};
}

} // namespace

TXc12DefinedName& TXc12DefinedNames::Add(const QString& name, int localSheetId) {
    FItems.emplace_back();
    Rename(Count() - 1, name, localSheetId);
    return FItems.back();
}

TXc12DefinedName& TXc12DefinedNames::Add(TXc12BuiltInName builtIn, int localSheetId) {
    return Add(builtIn < bnNone ? BuiltInNames[size_t(builtIn)].toString().prepend(BuiltInPrefix) : QString(),
               localSheetId);
}

int TXc12DefinedNames::FindIdInSheet(QStringView name, int sheetId) const {
    return FIndexes.value(Key(name, sheetId), -1);
}

int TXc12DefinedNames::FindId(QStringView name, int sheetId) const {
    const int local = sheetId >= 0 ? FindIdInSheet(name, sheetId) : -1;
    return local >= 0 ? local : FindIdInSheet(name, -1);
}

int TXc12DefinedNames::FindBuiltIn(TXc12BuiltInName builtIn, int sheetId) const {
    return builtIn < bnNone ? FindIdInSheet(BuiltInNames[size_t(builtIn)], sheetId) : -1;
}

void TXc12DefinedNames::Rename(int index, const QString& name, int localSheetId) {
    TXc12DefinedName& entry = FItems.at(index);
    if (FindIdInSheet(entry.Name, entry.LocalSheetId) == index)
        FIndexes.remove(Key(entry.Name, entry.LocalSheetId));
    if (name != entry.Name) {
        const auto builtIn = std::ranges::find(BuiltInNames, WithoutPrefix(name));
        entry.BuiltIn = name.startsWith(BuiltInPrefix) ? TXc12BuiltInName(builtIn - BuiltInNames.begin()) : bnNone;
        entry.Name = WithoutPrefix(name).toString();
    }
    entry.LocalSheetId = localSheetId;
    if (!entry.Name.isEmpty() && FindIdInSheet(entry.Name, localSheetId) < 0)
        FIndexes.insert(Key(entry.Name, localSheetId), index);
}

void TXc12DefinedNames::Delete(int index) {
    Rename(index, {}, -1);
    FItems[index] = {.Deleted = true};
}
