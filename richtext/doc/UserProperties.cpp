#include "richtext/doc/UserProperties.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/CodePages.h"
#include "base/Dates.h"
#include "readers/documents/PropertySets.h"

namespace {

using TValueType = TPropertyType;

constexpr uint32_t DictionaryProperty = 0;
/// FMTID_DocSummaryInformation and FMTID_UserDefinedProperties, {D5CDD502-2E9C-101B-9397-08002B2CF9AE} and
/// {D5CDD505-...}, in the byte order of a stored GUID.
constexpr uint8_t DocSummaryFormatId[16] = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                            0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
constexpr uint8_t UserDefinedFormatId[16] = {0x05, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                             0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
constexpr uint64_t SetCountPosition = 24;
/// A name longer than this is not one that a word processor lets its user give.
constexpr uint32_t MaxNameLength = 255;

/// The names of the properties by their identifiers. In UTF-16, each entry is aligned to four bytes.
std::map<uint32_t, QString> ReadDictionary(TByteReader data, int codePage) {
    std::map<uint32_t, QString> names;
    const uint32_t count = data.U32();
    data.Require(count, 2 * sizeof(uint32_t));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t id = data.U32();
        const uint32_t length = data.U32();
        if (length > MaxNameLength + 1)
            break;
        names[id] = PropertyText(data, length, codePage, codePage == WideCodePage);
        if (codePage == WideCodePage && length % 2 != 0)
            data.Skip(2);
    }
    return names;
}

std::optional<decltype(TCustomProperty::Value)> ValueOf(TByteReader data, int codePage) {
    switch (TValueType(data.U16())) {
    case TValueType::Int16:
        data.Skip(2);
        return qint64(data.I16());
    case TValueType::Int32:
        data.Skip(2);
        return qint64(data.I32());
    case TValueType::Double:
        data.Skip(2);
        return std::bit_cast<double>(data.U64());
    case TValueType::Bool:
        data.Skip(2);
        return data.U16() != 0;
    case TValueType::Text: {
        data.Skip(2);
        const uint32_t size = data.U32();
        if (codePage == WideCodePage)
            return PropertyText(data, size / 2, codePage, true);
        return PropertyText(data, size, codePage, false);
    }
    case TValueType::WideText:
        data.Skip(2);
        return PropertyText(data, data.U32(), codePage, true);
    case TValueType::FileTime: {
        data.Skip(2);
        const QDateTime moment = FileTimeToDateTime(data.U64());
        if (moment.isValid())
            return moment.toUTC();
        return std::nullopt;
    }
    }
    return std::nullopt;
}

} // namespace

std::vector<TCustomProperty> ReadUserProperties(TBytes stream) {
    const TByteReader set(stream);
    if (set.Size() < SetCountPosition + 4 || set.At(SetCountPosition).U32() < 2)
        return {};
    constexpr uint64_t SecondSetPosition = SetCountPosition + 4 + 16 + 4;
    TByteReader entry = set.At(SecondSetPosition);
    if (!std::ranges::equal(entry.Bytes(16), UserDefinedFormatId))
        return {};
    const TPropertySection section = ReadPropertySection(set, entry.U32());
    const int codePage = section.CodePage;
    const std::map<uint32_t, uint32_t>& offsets = section.Offsets;
    const auto dictionary = offsets.find(DictionaryProperty);
    if (dictionary == offsets.end())
        return {};
    std::vector<TCustomProperty> properties;
    for (const auto& [id, name] : ReadDictionary(section.Data.At(dictionary->second), codePage)) {
        const auto offset = offsets.find(id);
        if (id <= CodePageProperty || offset == offsets.end() || name.isEmpty())
            continue;
        if (auto value = ValueOf(section.Data.At(offset->second), codePage))
            properties.push_back({name, std::move(*value)});
    }
    return properties;
}

QByteArray WriteUserPropertiesStream(const std::vector<TCustomProperty>& properties) {
    if (properties.empty())
        return {};
    std::vector<QString> texts;
    for (const TCustomProperty& property : properties) {
        texts.push_back(property.Name);
        if (const QString* text = std::get_if<QString>(&property.Value))
            texts.push_back(*text);
    }
    const int codePage = PropertyCodePage(texts);
    TByteWriter dictionary;
    dictionary.U32(uint32_t(properties.size()));
    std::vector<std::pair<uint32_t, QByteArray>> values = {{DictionaryProperty, {}},
                                                           {CodePageProperty, CodePageValue(codePage)}};
    for (uint32_t id = 2; const TCustomProperty& property : properties) {
        const QByteArray name = EncodeText(property.Name.left(MaxNameLength), codePage) + '\0';
        dictionary.U32(id).U32(uint32_t(name.size())).Bytes(name);
        TByteWriter value;
        std::visit(
            [&]<class T>(const T& content) {
                if constexpr (std::is_same_v<T, QString>) {
                    value.Bytes(TextValue(content, codePage));
                } else if constexpr (std::is_same_v<T, qint64>) {
                    // Word's numbers are of 32 bits; a larger one is kept as a real number.
                    if (content >= INT32_MIN && content <= INT32_MAX)
                        value.U32(uint32_t(TValueType::Int32)).U32(uint32_t(int32_t(content)));
                    else
                        value.U32(uint32_t(TValueType::Double)).F64(double(content));
                } else if constexpr (std::is_same_v<T, double>) {
                    value.U32(uint32_t(TValueType::Double)).F64(content);
                } else if constexpr (std::is_same_v<T, bool>) {
                    value.U32(uint32_t(TValueType::Bool)).U16(content ? 0xFFFF : 0).U16(0);
                } else {
                    value.U32(uint32_t(TValueType::FileTime)).U64(DateTimeToFileTime(content));
                }
            },
            property.Value);
        values.emplace_back(id++, value.Align(4).Take());
    }
    values[0].second = dictionary.Align(4).Take();

    return PropertySetStream({{DocSummaryFormatId, PropertySection({{CodePageProperty, CodePageValue(codePage)}})},
                              {UserDefinedFormatId, PropertySection(values)}});
}
