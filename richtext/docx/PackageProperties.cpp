#include "richtext/docx/PackageProperties.h"

#include "base/XmlTokenizer.h"
#include "readers/documents/DocXmlEngine.h"
#include "richtext/docx/Properties.h"

namespace {

const QByteArray Schemas = "http://schemas.openxmlformats.org/";
const QByteArray Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

} // namespace

/// The properties that the author named, each with a value of one of the package's types.
std::vector<TCustomProperty> ReadCustomProperties(const QByteArray& xml) {
    TDocXMLEngine engine;
    engine.LoadFromStream(AsBytes(xml));
    std::vector<TCustomProperty> properties;
    for (const auto& item : engine.RootItem().Items) {
        if (item->LocalName() != "property" || item->Items.empty())
            continue;
        const TDocXMLItem& value = *item->Items.front();
        const std::string_view type = value.LocalName();
        const QString text = value.GetTagValue();
        TCustomProperty property = {FromUtf8(TextOf(*item, "name")), text};
        if (type == "i1" || type == "i2" || type == "i4" || type == "i8" || type == "int" || type.starts_with("ui"))
            property.Value = text.toLongLong();
        else if (type == "r4" || type == "r8" || type == "decimal")
            property.Value = text.toDouble();
        else if (type == "bool")
            property.Value = text == u"true" || text == u"1";
        else if (type == "filetime" || type == "date")
            property.Value = QDateTime::fromString(text, Qt::ISODate).toUTC();
        if (!property.Name.isEmpty())
            properties.push_back(std::move(property));
    }
    return properties;
}

QByteArray CorePropertiesPart(const TWordSummaryInformation& properties) {
    const std::pair<const char*, const QString*> texts[] = {
        {"dc:title", &properties.Title},          {"dc:subject", &properties.Subject},
        {"dc:creator", &properties.Author},       {"cp:keywords", &properties.Keywords},
        {"dc:description", &properties.Comments}, {"cp:lastModifiedBy", &properties.LastAuthor}};
    const std::pair<const char*, const QDateTime*> moments[] = {{"dcterms:created", &properties.Created},
                                                                {"dcterms:modified", &properties.LastSaved}};
    QByteArray xml;
    for (const auto& [name, text] : texts)
        if (!text->isEmpty())
            xml += '<' + QByteArray(name) + '>' + EscapeXml(*text) + "</" + name + '>';
    for (const auto& [name, moment] : moments)
        if (moment->isValid())
            xml += '<' + QByteArray(name) + " xsi:type=\"dcterms:W3CDTF\">" +
                   moment->toUTC().toString(u"yyyy-MM-ddTHH:mm:ss").toLatin1() + "Z</" + name + '>';
    if (xml.isEmpty())
        return {};
    return Declaration + "<cp:coreProperties xmlns:cp=\"" + Schemas +
           "package/2006/metadata/core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" +
           xml + "</cp:coreProperties>";
}

QByteArray ExtendedPropertiesPart(const TWordSummaryInformation& properties) {
    const std::pair<const char*, int> counts[] = {
        {"Pages", properties.PageCount},           {"Words", properties.WordCount},
        {"Characters", properties.CharCount},      {"Lines", properties.LineCount},
        {"Paragraphs", properties.ParagraphCount}, {"CharactersWithSpaces", properties.CharCount2}};
    QByteArray xml;
    for (const auto& [name, count] : counts)
        if (count > 0)
            xml += '<' + QByteArray(name) + '>' + QByteArray::number(count) + "</" + name + '>';
    if (xml.isEmpty())
        return {};
    return Declaration + "<Properties xmlns=\"" + Schemas + "officeDocument/2006/extended-properties\">" + xml +
           "</Properties>";
}

QByteArray CustomPropertiesPart(const std::vector<TCustomProperty>& properties) {
    QByteArray xml;
    // The numbers of the properties start at 2.
    for (int number = 2; const TCustomProperty& property : properties) {
        const auto value = std::visit(
            [](const auto& value) -> QByteArray {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>)
                    return "<vt:lpwstr>" + EscapeXml(value) + "</vt:lpwstr>";
                else if constexpr (std::is_same_v<T, qint64>)
                    return value == qint32(value) ? "<vt:i4>" + QByteArray::number(value) + "</vt:i4>"
                                                  : "<vt:i8>" + QByteArray::number(value) + "</vt:i8>";
                else if constexpr (std::is_same_v<T, double>)
                    return "<vt:r8>" + QByteArray::number(value, 'g', 17) + "</vt:r8>";
                else if constexpr (std::is_same_v<T, bool>)
                    return value ? "<vt:bool>true</vt:bool>" : "<vt:bool>false</vt:bool>";
                else
                    return "<vt:filetime>" + value.toUTC().toString(u"yyyy-MM-ddTHH:mm:ss").toLatin1() +
                           "Z</vt:filetime>";
            },
            property.Value);
        xml += "<property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"" + QByteArray::number(number++) +
               "\" name=\"" + EscapeXml(property.Name) + "\">" + value + "</property>";
    }
    if (xml.isEmpty())
        return {};
    return Declaration + "<Properties xmlns=\"" + Schemas + "officeDocument/2006/custom-properties\" xmlns:vt=\"" +
           Schemas + "officeDocument/2006/docPropsVTypes\">" + xml + "</Properties>";
}
