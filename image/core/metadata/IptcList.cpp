#include "image/core/metadata/IptcList.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/CodePages.h"

#include <QRegularExpression>

using namespace std::string_view_literals;

namespace {

constexpr uint8_t TagMarker = 0x1C;
constexpr uint16_t ExtendedLength = 0x8000;
constexpr int EnvelopeRecord = 1;
constexpr int CharacterSetDataSet = 90;
constexpr int ApplicationRecord = 2;
constexpr int VersionDataSet = 0;
constexpr int KeywordsDataSet = 25;
constexpr std::string_view PhotoshopSignature = "Photoshop 3.0";
constexpr std::string_view IptcResource = "8BIM\x04\x04";

bool IsKeywords(int recordNumber, int dataSet) {
    return recordNumber == ApplicationRecord && dataSet == KeywordsDataSet;
}

QString CleanIPTCText(QString text) {
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text.replace(u'\r', u' ');
}

/// Passes over the wrapper, whose size field may itself end in the tag marker.
TBytes FindFirstDataSet(TBytes buffer) {
    std::string_view text = AsText(buffer);
    if (text.starts_with(PhotoshopSignature)) {
        const size_t resource = text.find(IptcResource);
        if (resource == std::string_view::npos)
            return {};
        TByteReader in = TByteReader(buffer).At(resource + IptcResource.size());
        in.Skip(in.U8() | 1);
        in.Skip(sizeof(uint32_t));
        text = AsText(in.Rest());
    }
    text.remove_prefix(std::min(text.find(char(TagMarker)), text.size()));
    while (text.size() > 1 && text[1] == TagMarker)
        text.remove_prefix(1);
    return AsBytes(text);
}

TIptcItem ReadDataSet(TByteReader& in) {
    TIptcItem item;
    item.RecordNumber = in.U8();
    item.DataSet = in.U8();
    const uint16_t length = in.U16();
    item.Data = ToByteArray(in.Bytes(length & ExtendedLength ? in.U32() : length));
    return item;
}

void WriteDataSet(TByteWriter& out, const TIptcItem& item) {
    out.U8(TagMarker).U8(uint8_t(item.RecordNumber)).U8(uint8_t(item.DataSet));
    if (item.Data.size() < ExtendedLength)
        out.U16(uint16_t(item.Data.size()));
    else
        out.U16(ExtendedLength | sizeof(uint32_t)).U32(uint32_t(item.Data.size()));
    out.Bytes(item.Data);
}

} // namespace

int TIEIPTCInfoList::IndexOf(int recordNumber, int dataSet) const {
    const auto found = std::ranges::find_if(
        FItems, [=](const TIptcItem& item) { return item.RecordNumber == recordNumber && item.DataSet == dataSet; });
    return found == FItems.end() ? -1 : int(found - FItems.begin());
}

int TIEIPTCInfoList::DeclaredCodePage() const {
    // The envelope record comes first, so a long list is not searched for every item.
    for (const TIptcItem& item : FItems) {
        if (item.RecordNumber != EnvelopeRecord)
            break;
        if (item.DataSet == CharacterSetDataSet && item.Data == "\x1B%G")
            return CodePage::Utf8;
    }
    return CodePage::Ansi;
}

QString TIEIPTCInfoList::GetStrings(int index) const {
    return index >= 0 && index < Count() ? DecodeText(AsBytes(FItems[size_t(index)].Data), DeclaredCodePage())
                                         : QString();
}

void TIEIPTCInfoList::SetStrings(int index, const QString& value) {
    FItems.at(size_t(index)).Data = EncodeText(value, DeclaredCodePage());
    FUserChanged = true;
}

void TIEIPTCInfoList::AddStringItem(int recordNumber, int dataSet, const QByteArray& value) {
    InsertStringItem(Count(), recordNumber, dataSet, value);
}

void TIEIPTCInfoList::InsertStringItem(int index, int recordNumber, int dataSet, const QByteArray& value) {
    FItems.insert(FItems.begin() + std::clamp(index, 0, Count()), {recordNumber, dataSet, value});
    FUserChanged = true;
}

void TIEIPTCInfoList::DeleteItem(int index) {
    if (index < 0 || index >= Count())
        return;
    FItems.erase(FItems.begin() + index);
    FUserChanged = true;
}

void TIEIPTCInfoList::Clear() {
    FItems.clear();
    FUserChanged = true;
}

QString TIEIPTCInfoList::ReadIPTCField(int recordNumber, int dataSet) const {
    const QStringList values = ReadIPTCFieldList(recordNumber, dataSet);
    return IsKeywords(recordNumber, dataSet) ? values.join(u", ") : values.value(0);
}

QStringList TIEIPTCInfoList::ReadIPTCFieldList(int recordNumber, int dataSet) const {
    const int codePage = DeclaredCodePage();
    QStringList values;
    for (const TIptcItem& item : FItems)
        if (item.RecordNumber == recordNumber && item.DataSet == dataSet)
            values << CleanIPTCText(DecodeText(AsBytes(item.Data), codePage));
    return values;
}

void TIEIPTCInfoList::WriteIPTCField(int recordNumber, int dataSet, const QString& value) {
    if (IsKeywords(recordNumber, dataSet)) {
        static const QRegularExpression separator(QStringLiteral(R"(\s*[,\r\n]\s*)"));
        return WriteIPTCField(recordNumber, dataSet, value.trimmed().split(separator));
    }
    const int index = IndexOf(recordNumber, dataSet);
    if (value.isEmpty())
        DeleteItem(index);
    else if (index < 0)
        AddStringItem(recordNumber, dataSet, EncodeText(value, DeclaredCodePage()));
    else if (value != GetStrings(index))
        SetStrings(index, value);
}

void TIEIPTCInfoList::WriteIPTCField(int recordNumber, int dataSet, const QStringList& values) {
    ClearIPTCField(recordNumber, dataSet);
    for (const QString& value : values)
        if (!value.isEmpty())
            AddStringItem(recordNumber, dataSet, EncodeText(value, DeclaredCodePage()));
}

void TIEIPTCInfoList::ClearIPTCField(int recordNumber, int dataSet) {
    for (int index = IndexOf(recordNumber, dataSet); index >= 0; index = IndexOf(recordNumber, dataSet))
        DeleteItem(index);
}

bool TIEIPTCInfoList::LoadFromStandardBuffer(TBytes buffer) {
    *this = {};
    try {
        TByteReader in(FindFirstDataSet(buffer), TByteOrder::Big);
        while (!in.AtEnd() && in.U8() == TagMarker)
            FItems.push_back(ReadDataSet(in));
    } catch (const EFormatError&) {
        // The datasets before the damage are kept.
    }
    return !FItems.empty();
}

QByteArray TIEIPTCInfoList::SaveToStandardBuffer(bool writeHeader) const {
    if (FItems.empty())
        return {};
    TByteWriter dataSets(TByteOrder::Big);
    bool needsVersion = !writeHeader;
    for (const TIptcItem& item : FItems) {
        if (item.RecordNumber != EnvelopeRecord && std::exchange(needsVersion, false))
            WriteDataSet(dataSets, {ApplicationRecord, VersionDataSet, ToByteArray(AsBytes("\0\2"sv))});
        if (!item.Data.isEmpty() && !(item.RecordNumber == ApplicationRecord && item.DataSet == VersionDataSet))
            WriteDataSet(dataSets, item);
    }
    TByteWriter out(TByteOrder::Big);
    if (writeHeader)
        out.Text(PhotoshopSignature).U8(0).Text(IptcResource).U16(0).U32(uint32_t(dataSets.Size()));
    return out.Bytes(dataSets.Data()).Align(2).Take();
}
