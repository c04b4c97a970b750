#include "readers/documents/SummaryInformation.h"

#include "base/ByteWriter.h"
#include "base/Dates.h"
#include "readers/documents/PropertySets.h"

namespace {

using TSummary = TWordSummaryInformation;
using TField = std::variant<QString TSummary::*, int TSummary::*, QDateTime TSummary::*>;

const std::map<uint32_t, TField> SummaryFields = {
    {2, &TSummary::Title},      {3, &TSummary::Subject},      {4, &TSummary::Author},     {5, &TSummary::Keywords},
    {6, &TSummary::Comments},   {7, &TSummary::Template},     {8, &TSummary::LastAuthor}, {9, &TSummary::RevNumber},
    {10, &TSummary::EditTime},  {11, &TSummary::LastPrinted}, {12, &TSummary::Created},   {13, &TSummary::LastSaved},
    {14, &TSummary::PageCount}, {15, &TSummary::WordCount},   {16, &TSummary::CharCount}, {18, &TSummary::AppName}};

const std::map<uint32_t, TField> DocSummaryFields = {
    {2, &TSummary::Category},  {3, &TSummary::PresentationTarget}, {4, &TSummary::ByteCount},
    {5, &TSummary::LineCount}, {6, &TSummary::ParagraphCount},     {7, &TSummary::SlideCount},
    {8, &TSummary::NoteCount}, {9, &TSummary::HiddenSlideCount},   {10, &TSummary::MMClipCount},
    {14, &TSummary::Manager},  {15, &TSummary::Company},           {17, &TSummary::CharCount2}};

using TValueType = TPropertyType;

/// FMTID_SummaryInformation, {F29F85E0-4FF9-1068-AB91-08002B27B3D9}, in the byte order of a stored GUID.
constexpr uint8_t SummaryFormatId[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                         0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
constexpr uint64_t FirstSectionOffsetPosition = 44;
constexpr uint64_t FileTimeUnitsPerMinute = 600'000'000;

struct TValue {
    TValueType Type;
    TByteReader Data;
    int CodePage;
};

void Store(TValue value, QString& field) {
    if (value.Type == TValueType::Text || value.Type == TValueType::WideText)
        field = PropertyText(value.Data, value.Data.U32(), value.CodePage, value.Type == TValueType::WideText);
}

void Store(TValue value, int& field) {
    if (value.Type == TValueType::Int32)
        field = value.Data.I32();
    else if (value.Type == TValueType::FileTime)
        field = int(std::min<uint64_t>(value.Data.U64() / FileTimeUnitsPerMinute, INT_MAX));
}

void Store(TValue value, QDateTime& field) {
    if (value.Type != TValueType::FileTime)
        return;
    // Programs write small values for "never", so only the years of MS-DOS count as dates.
    constexpr int FirstYear = 1980;
    constexpr int LastYear = 2107;
    const QDateTime moment = FileTimeToDateTime(value.Data.U64()).toLocalTime();
    field = moment.date().year() >= FirstYear && moment.date().year() <= LastYear ? moment : QDateTime();
}

} // namespace

void TWordSummaryInformation::ReadPropertySet(TBytes stream, bool isDocSummary) {
    if (stream.empty())
        return;
    const TByteReader set(stream);
    const TPropertySection section = ReadPropertySection(set, set.At(FirstSectionOffsetPosition).U32());
    const std::map<uint32_t, TField>& fields = isDocSummary ? DocSummaryFields : SummaryFields;
    for (const auto& [id, offset] : section.Offsets) {
        const auto field = fields.find(id);
        if (field == fields.end())
            continue;
        TByteReader data = section.Data.At(offset);
        const auto type = TValueType(data.U32());
        std::visit([&](auto member) { Store({type, data, section.CodePage}, this->*member); }, field->second);
    }
}

QByteArray TWordSummaryInformation::WriteSummaryStream() const {
    const std::pair<uint32_t, const QString*> texts[] = {{2, &Title},    {3, &Subject},  {4, &Author},
                                                         {5, &Keywords}, {6, &Comments}, {8, &LastAuthor}};
    const std::pair<uint32_t, const QDateTime*> moments[] = {{12, &Created}, {13, &LastSaved}};
    std::vector<QString> shown;
    for (const auto& [id, text] : texts)
        shown.push_back(*text);
    const int codePage = PropertyCodePage(shown);
    std::vector<std::pair<uint32_t, QByteArray>> values;
    for (const auto& [id, text] : texts) {
        if (!text->isEmpty())
            values.emplace_back(id, TextValue(*text, codePage));
    }
    for (const auto& [id, moment] : moments) {
        if (!moment->isValid())
            continue;
        TByteWriter value;
        value.U32(uint32_t(TValueType::FileTime)).U64(DateTimeToFileTime(*moment));
        values.emplace_back(id, value.Take());
    }
    const std::pair<uint32_t, int> counts[] = {{14, PageCount}, {15, WordCount}, {16, CharCount}};
    for (const auto& [id, count] : counts) {
        if (count <= 0)
            continue;
        TByteWriter value;
        value.U32(uint32_t(TValueType::Int32)).U32(uint32_t(count));
        values.emplace_back(id, value.Take());
    }
    if (values.empty())
        return {};
    values.insert(values.begin(), {CodePageProperty, CodePageValue(codePage)});
    return PropertySetStream({{SummaryFormatId, PropertySection(values)}});
}
