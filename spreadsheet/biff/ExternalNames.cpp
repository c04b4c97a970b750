#include "spreadsheet/biff/ExternalNames.h"

#include "spreadsheet/biff/records/Values.h"
#include "spreadsheet/formula/biff/BiffPtgs.h"
#include "spreadsheet/model/Manager.h"

namespace Biff {

namespace {

constexpr int OleLinkBit = 4;
constexpr uint16_t NoTab = 0xFFFF;

// The control characters of a virtual path.
enum TPathCode : char16_t { Volume = 1, SameVolume = 2, DownFolder = 3, UpFolder = 4, LongVolume = 5, LastCode = 8 };

// [MS-XLS] 2.5.192
enum class TCachedType : uint8_t { Empty = 0, Number = 1, Text = 2, Boolean = 4, Error = 16 };

TXLSCellValue ReadCachedValue(TByteReader& in, const TTextReader& readText) {
    const auto type = in.Enum8<TCachedType>();
    if (type == TCachedType::Text)
        return readText(in);
    TByteReader value = in.Sub(8);
    if (type == TCachedType::Number)
        return value.F64();
    if (type == TCachedType::Boolean)
        return value.U8() != 0;
    return type == TCachedType::Error ? TXLSCellValue(ErrorCodeToCellError(value.U8())) : TXLSCellValue();
}

/// Returns its position among the links.
int AddLink(const TSupBook& book, TXc12DataXLinks& links) {
    TXc12XExternalBook& target = links.AddXBook(book.CleanFilename(), book.SheetNames).ExternalBook;
    for (const TExtName& name : book.ExtNames)
        target.DefinedNames.push_back({name.Name});
    for (const auto& [index, values] : book.SheetValues)
        target.SheetDataSet.push_back(values);
    return int(links.size()) - 1;
}

} // namespace

QString TSupBook::CleanFilename() const {
    QString path;
    const bool hasMarker = VirtualPath.size() > 1 && VirtualPath[0].unicode() <= SameVolume;
    for (qsizetype i = hasMarker; i < VirtualPath.size(); ++i) {
        const char16_t code = VirtualPath[i].unicode();
        if (code == Volume && ++i < VirtualPath.size())
            path += VirtualPath[i] == u'@' ? QStringLiteral("\\\\") : VirtualPath[i] + QStringLiteral(":\\");
        else if (code == SameVolume || code == DownFolder)
            path += u'\\';
        else if (code == UpFolder)
            path += u"..\\";
        else if (code == LongVolume)
            ++i; // The length of the address that follows.
        else if (code > LastCode)
            path += code;
    }
    return path;
}

void TExternalRecords::SetSUPBOOK(TContinuedRecord in) {
    TSupBook& book = SupBooks.emplace_back();
    book.TabCount = in.U16();
    const uint16_t kindOrLength = in.U16();
    if (const auto kind = TSupBook::TKind(kindOrLength);
        kind == TSupBook::TKind::Self || kind == TSupBook::TKind::AddIn) {
        book.Encoded = kind;
        return;
    }
    book.VirtualPath = in.StringBody(kindOrLength);
    while (book.SheetNames.size() < book.TabCount)
        book.SheetNames << in.StringBody(in.U16());
}

void TExternalRecords::SetEXTERNNAME(TByteReader in, const TTextReader& readText) {
    if (SupBooks.empty())
        throw EFormatError("No SUPBOOK for EXTERNNAME");
    TExtName& name = SupBooks.back().ExtNames.emplace_back();
    name.Options = in.U16();
    in.Skip(4);
    name.Name = readText(in);
    if (name.Options > 1)
        name.Type = Bit(name.Options, OleLinkBit) ? entOLE : entDDE;
    else if (!in.AtEnd())
        name.NameDef = ToByteArray(in.Bytes(in.U16()));
}

void TExternalRecords::SetEXTERNSHEET(TContinuedRecord in) {
    for (int count = in.U16(); count > 0; --count)
        ExtSheets.push_back({in.U16(), in.U16(), in.U16()});
}

// "\1path[book]sheet" is a sheet of another workbook, ":" the add-ins, and "program\3topic" a DDE link.
void TExternalRecords::SetEXTERNSHEET(QString encoded) {
    ExtSheets.push_back({int(SupBooks.size())});
    TSupBook& book = SupBooks.emplace_back();
    if (encoded == u":") {
        book.Encoded = TSupBook::TKind::AddIn;
    } else if (encoded.isEmpty() || (encoded[0].unicode() != Volume && encoded[0].unicode() <= LastCode)) {
        book.Encoded = TSupBook::TKind::Self;
        ExtSheets.back().FirstTab = ExtSheets.back().LastTab = NoTab;
    } else if (const qsizetype open = encoded.lastIndexOf(u'['), close = encoded.lastIndexOf(u']');
               open >= 0 && open < close) {
        book.SheetNames << encoded.mid(close + 1);
        book.VirtualPath = encoded.left(close).remove(open, 1);
    } else {
        // A file of one sheet gives it its own name.
        book.VirtualPath = encoded;
        book.SheetNames << book.CleanFilename().section(u'\\', -1);
    }
    book.TabCount = int(book.SheetNames.size());
}

void TExternalRecords::SetCRN(int sheetIndex, TByteReader in, const TTextReader& readCountedText) {
    if (SupBooks.empty())
        throw EFormatError("No SUPBOOK for CRN");
    if (sheetIndex >= SupBooks.back().SheetNames.size())
        throw EFormatError("Invalid SUPBOOK Sheet Index");
    TXc12XSheetData& sheet = SupBooks.back().SheetValues[sheetIndex];
    sheet.SheetId = sheetIndex;
    const int lastCol = in.U8();
    const int firstCol = in.U8();
    const int row = in.U16();
    for (int col = firstCol; col <= lastCol; ++col)
        sheet.SetCell(col, row, ReadCachedValue(in, readCountedText));
}

void TExternalRecords::Publish(TXc12Manager& manager, const std::vector<int>& ownSheets) const {
    using enum TExternalNames::TBookKind;
    for (const TSupBook& book : std::span(SupBooks).subspan(manager.ExtNames97.SupBooks.size())) {
        if (book.Encoded == TSupBook::TKind::Self)
            manager.ExtNames97.SupBooks.push_back({Self});
        else
            manager.ExtNames97.SupBooks.push_back(
                {book.Encoded == TSupBook::TKind::AddIn ? AddIn : External, AddLink(book, manager.XLinks)});
    }
    for (const TExtSheetData& entry : std::span(ExtSheets).subspan(manager.ExtNames97.ExternSheets.size())) {
        const auto position = [&](int tab) {
            if (entry.SupBookIndex >= std::ssize(SupBooks))
                return -1;
            const TSupBook& book = SupBooks[entry.SupBookIndex];
            if (book.Encoded == TSupBook::TKind::Self)
                return tab < std::ssize(ownSheets) ? ownSheets[tab] : -1;
            return tab < book.SheetNames.size() ? tab : -1;
        };
        manager.ExtNames97.ExternSheets.push_back(
            {entry.SupBookIndex, position(entry.FirstTab), position(entry.LastTab)});
    }
}

} // namespace Biff
