#include "spreadsheet/model/book/ExternalLinks.h"

#include "spreadsheet/model/Lookup.h"

#include <QUrl>

namespace {

template <class T> int FindOrAdd(std::vector<T>& items, const T& item) {
    const int index = int(std::ranges::find(items, item) - items.begin());
    if (index == std::ssize(items))
        items.push_back(item);
    return index;
}

} // namespace

const TXLSCellValue* TXc12XSheetData::FindCell(int col, int row) const {
    const auto found = Cells.find({row, col});
    return found == Cells.end() ? nullptr : &found->second;
}

int TXc12XExternalBook::FindSheetName(QStringView name) const {
    return IndexWhere(SheetNames, [&](const QString& known) { return SameText(known, name); });
}

const TXc12XSheetData* TXc12XExternalBook::FindSheet(int sheetId) const {
    const auto found = std::ranges::find(SheetDataSet, sheetId, &TXc12XSheetData::SheetId);
    return found == SheetDataSet.end() ? nullptr : &*found;
}

TXc12ExternalLink& TXc12DataXLinks::AddXBook(const QString& filename, const QStringList& sheetNames) {
    return emplace_back(TXc12ExternalLink{{filename, sheetNames}});
}

QString ShownBookName(const QString& filename) {
    // An address, as the relationships of a package give it, has its spaces and other characters escaped.
    const bool isAddress = filename.contains(u"://") || filename.startsWith(u"file:", Qt::CaseInsensitive);
    const QString path = isAddress ? QUrl::fromPercentEncoding(filename.toUtf8()) : filename;
    const qsizetype folderEnd = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(folderEnd + 1);
    return name.isEmpty() ? filename : name;
}

int TXc12DataXLinks::FindBook(QStringView filename) const {
    const int exact = IndexWhere(
        *this, [&](const TXc12ExternalLink& link) { return SameText(link.ExternalBook.Filename, filename); });
    return exact >= 0 ? exact : IndexWhere(*this, [&](const TXc12ExternalLink& link) {
        return !link.ExternalBook.Filename.isEmpty() && SameText(ShownBookName(link.ExternalBook.Filename), filename);
    });
}

const TXLSCellValue* TXc12DataXLinks::GetValue(int book, int sheetId, int col, int row) const {
    const TXc12XSheetData* sheet = size_t(book) < size() ? (*this)[book].ExternalBook.FindSheet(sheetId) : nullptr;
    return sheet ? sheet->FindCell(col, row) : nullptr;
}

std::pair<int, int> TExternalNames::Get3dSheets(int entry) const {
    return {ExternSheets.at(entry).FirstSheet, ExternSheets.at(entry).LastSheet};
}

int TExternalNames::AddSelf(int firstSheet, int lastSheet) {
    return FindOrAdd(ExternSheets, {FindOrAdd(SupBooks, {TBookKind::Self}), firstSheet, lastSheet});
}

int TExternalNames::AddRef(int link, int firstSheet, int lastSheet) {
    return FindOrAdd(ExternSheets, {FindOrAdd(SupBooks, {TBookKind::External, link}), firstSheet, lastSheet});
}

int TExternalNames::AddAddIn(int supBook) {
    return FindOrAdd(ExternSheets, {supBook, -1, -1});
}
