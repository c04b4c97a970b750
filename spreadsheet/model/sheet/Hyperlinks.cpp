#include "spreadsheet/model/sheet/Hyperlinks.h"

#include "spreadsheet/model/CellAreas.h"

#include <QUrl>
#include <algorithm>

namespace {

constexpr QStringView FilePrefix = u"file:///";
constexpr QStringView UrlPrefixes[] = {u"http://", u"https://", u"www.", u"ftp://", u"mailto:"};

std::optional<TXLSCellArea> TargetArea(const QString& address) {
    return ParseAreaRef(address.mid(address.lastIndexOf(u'!') + 1).toUpper());
}

/// Neither an address with a scheme nor a path from a root or a drive: "other book.xlsx", "..\\docs\\a.pdf".
bool IsRelativePath(QStringView address) {
    const bool hasDrive = address.size() > 1 && address[1] == u':';
    return !address.isEmpty() && !address.startsWith(u'/') && !address.startsWith(u'\\') && !hasDrive &&
           !address.contains(u"://") && !address.startsWith(u"mailto:", Qt::CaseInsensitive);
}

} // namespace

void TXc12Hyperlink::SetAddress(const QString& address) {
    const auto startsWith = [&](QStringView prefix) { return address.startsWith(prefix, Qt::CaseInsensitive); };
    Address = address;
    if (std::ranges::any_of(UrlPrefixes, startsWith)) {
        HyperlinkType = xhltURL;
    } else if (startsWith(u"\\\\")) {
        HyperlinkType = xhltUNC;
    } else if (startsWith(FilePrefix)) {
        HyperlinkType = xhltFile;
    } else if (TargetArea(address)) {
        SetWorkbookAddress(address);
    } else {
        // A relative path waits for the folder of its workbook.
        HyperlinkType = xhltFile;
        if (!IsRelativePath(address))
            Address.prepend(address.startsWith(u'/') ? FilePrefix.chopped(1) : FilePrefix);
    }
}

void TXc12Hyperlink::ResolveAgainst(const QString& folder) {
    if (HyperlinkType != xhltFile || !IsRelativePath(Address))
        return;
    const QUrl relative(QString(Address).replace(u'\\', u'/'));
    Address = QUrl::fromLocalFile(folder + u'/').resolved(relative).toString();
}

void TXc12Hyperlink::SetWorkbookAddress(const QString& address) {
    HyperlinkType = xhltWorkbook;
    Address = address;
    if (Tooltip.isEmpty())
        Tooltip = u'#' + address;
}

std::optional<TXLSCellRef> TXc12Hyperlink::GetWorkbookTarget() const {
    const auto area = HyperlinkType == xhltWorkbook ? TargetArea(Address) : std::nullopt;
    return area ? std::optional(TXLSCellRef{area->Col1, area->Row1}) : std::nullopt;
}

QString TXc12Hyperlink::TargetSheetName() const {
    const QString name = Address.left(std::max<qsizetype>(Address.lastIndexOf(u'!'), 0));
    const bool quoted = name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\'');
    return quoted ? name.mid(1, name.size() - 2).replace("''", "'") : name;
}

const TXc12Hyperlink* TXc12Hyperlinks::Find(int col, int row) const {
    const auto found =
        std::ranges::find_if(*this, [&](const TXc12Hyperlink& link) { return link.Ref.Contains(col, row); });
    return found == end() ? nullptr : &*found;
}

TXc12Hyperlink* TXc12Hyperlinks::Find(int col, int row) {
    return const_cast<TXc12Hyperlink*>(std::as_const(*this).Find(col, row));
}

void TXc12Hyperlinks::Copy(const TXc12Hyperlinks& from, const TXLSCellArea& source, int deltaCol, int deltaRow) {
    Place(from.ShiftedParts(source, deltaCol, deltaRow));
}

void TXc12Hyperlinks::Delete(const TXLSCellArea& area) {
    const auto overlaps = [&](const TXc12Hyperlink& link) { return link.Ref.Overlaps(area); };
    std::vector<TXc12Hyperlink> pieces;
    for (const TXc12Hyperlink& link : *this)
        if (overlaps(link))
            for (const TXLSCellArea& piece : SplitAreaAround(link.Ref, area))
                pieces.emplace_back(link).Ref = piece;
    std::erase_if(*this, overlaps);
    insert(end(), pieces.begin(), pieces.end());
}

void TXc12Hyperlinks::Move(const TXLSCellArea& source, int deltaCol, int deltaRow) {
    const auto parts = ShiftedParts(source, deltaCol, deltaRow);
    Delete(source);
    Place(parts);
}

std::vector<TXc12Hyperlink> TXc12Hyperlinks::ShiftedParts(const TXLSCellArea& source, int deltaCol,
                                                          int deltaRow) const {
    std::vector<TXc12Hyperlink> parts;
    for (const TXc12Hyperlink& link : *this)
        if (const auto overlap = IntersectCellAreas(link.Ref, source))
            if (const auto shifted = ClipAreaToSheet(overlap->Shifted(deltaCol, deltaRow)))
                parts.emplace_back(link).Ref = *shifted;
    return parts;
}

void TXc12Hyperlinks::Place(const std::vector<TXc12Hyperlink>& links) {
    for (const TXc12Hyperlink& link : links)
        Delete(link.Ref);
    insert(end(), links.begin(), links.end());
}
