#include "readers/documents/SummaryInformation.h"

#include "base/ByteReader.h"
#include "base/CodePages.h"
#include "base/Dates.h"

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

enum class TValueType : uint16_t { Int16 = 2, Int32 = 3, Text = 30, WideText = 31, FileTime = 64 };

constexpr uint32_t CodePageProperty = 1;
constexpr uint64_t FirstSectionOffsetPosition = 44;
constexpr uint64_t FileTimeUnitsPerMinute = 600'000'000;

struct TValue {
    TValueType Type;
    TByteReader Data;
    int CodePage;
};

void Store(TValue value, QString& field) {
    if (value.Type == TValueType::Text)
        field = DecodeText(value.Data.Bytes(value.Data.U32()), value.CodePage);
    else if (value.Type == TValueType::WideText)
        field = value.Data.Utf16(value.Data.U32());
    if (const qsizetype end = field.indexOf(QChar()); end >= 0)
        field.truncate(end);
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
    TByteReader section(set.At(set.At(FirstSectionOffsetPosition).U32()).Rest());
    section.Skip(sizeof(uint32_t));
    std::map<uint32_t, uint32_t> offsets;
    for (uint32_t count = section.U32(); count > 0; --count) {
        const uint32_t id = section.U32();
        offsets[id] = section.U32();
    }
    int codePage = CodePage::Ansi;
    const std::map<uint32_t, TField>& fields = isDocSummary ? DocSummaryFields : SummaryFields;
    for (const auto& [id, offset] : offsets) {
        const auto field = fields.find(id);
        if (field == fields.end() && id != CodePageProperty)
            continue;
        TByteReader data = section.At(offset);
        const auto type = TValueType(data.U32());
        if (id != CodePageProperty)
            std::visit([&](auto member) { Store({type, data, codePage}, this->*member); }, field->second);
        else if (type == TValueType::Int16)
            codePage = data.U16();
    }
}
