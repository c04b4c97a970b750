#include "readers/documents/PropertySets.h"

#include "base/ByteWriter.h"
#include "base/CodePages.h"

namespace {

constexpr uint16_t ByteOrderMark = 0xFFFE;
constexpr uint32_t FormatIdSize = 16;
/// The byte order mark, the version, the system, the class and the count of sections.
constexpr uint32_t SetHeaderSize = 2 + 2 + 4 + FormatIdSize + 4;

} // namespace

TPropertySection ReadPropertySection(const TByteReader& set, uint64_t offset) {
    TPropertySection section{TByteReader(set.At(offset).Rest()), {}, CodePage::Ansi};
    section.Data.Skip(sizeof(uint32_t));
    const uint32_t count = section.Data.U32();
    section.Data.Require(count, 2 * sizeof(uint32_t));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t id = section.Data.U32();
        section.Offsets[id] = section.Data.U32();
    }
    if (const auto page = section.Offsets.find(CodePageProperty); page != section.Offsets.end()) {
        TByteReader data = section.Data.At(page->second);
        if (TPropertyType(data.U32()) == TPropertyType::Int16)
            section.CodePage = data.U16();
    }
    return section;
}

QString PropertyText(TByteReader& data, uint32_t length, int codePage, bool isWide) {
    QString text = isWide ? data.Utf16(length) : DecodeText(data.Bytes(length), codePage);
    if (const qsizetype end = text.indexOf(QChar()); end >= 0)
        text.truncate(end);
    return text;
}

int PropertyCodePage(const std::vector<QString>& texts) {
    bool isLatin = true;
    for (const QString& text : texts) {
        bool lossless = true;
        EncodeText(text, CodePage::Ansi, &lossless);
        isLatin &= lossless;
    }
    return isLatin ? CodePage::Ansi : CodePage::Utf8;
}

QByteArray CodePageValue(int codePage) {
    return TByteWriter().U32(uint32_t(TPropertyType::Int16)).U16(uint16_t(codePage)).U16(0).Take();
}

QByteArray TextValue(const QString& text, int codePage) {
    const QByteArray bytes = EncodeText(text, codePage) + '\0';
    return TByteWriter().U32(uint32_t(TPropertyType::Text)).U32(uint32_t(bytes.size())).Bytes(bytes).Align(4).Take();
}

QByteArray PropertySection(const std::vector<std::pair<uint32_t, QByteArray>>& values) {
    const uint32_t headerSize = 2 * sizeof(uint32_t) * (1 + uint32_t(values.size()));
    uint32_t size = headerSize;
    for (const auto& [id, value] : values)
        size += uint32_t(value.size());
    TByteWriter out;
    out.U32(size).U32(uint32_t(values.size()));
    for (uint32_t offset = headerSize; const auto& [id, value] : values) {
        out.U32(id).U32(offset);
        offset += uint32_t(value.size());
    }
    for (const auto& [id, value] : values)
        out.Bytes(value);
    return out.Take();
}

QByteArray PropertySetStream(const std::vector<std::pair<const uint8_t*, QByteArray>>& sections) {
    TByteWriter out;
    out.U16(ByteOrderMark).U16(0).U32(0).Fill(FormatIdSize).U32(uint32_t(sections.size()));
    uint32_t offset = SetHeaderSize + uint32_t(sections.size()) * (FormatIdSize + 4);
    for (const auto& [formatId, section] : sections) {
        out.Bytes(TBytes(formatId, FormatIdSize)).U32(offset);
        offset += uint32_t(section.size());
    }
    for (const auto& [formatId, section] : sections)
        out.Bytes(section);
    return out.Take();
}
