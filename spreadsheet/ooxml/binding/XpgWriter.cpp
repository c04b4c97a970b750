#include "spreadsheet/ooxml/binding/XpgWriter.h"

#include <QXmlStreamWriter>

namespace {

using TKind = TXpgField::TKind;

struct TKnownNamespace {
    TXpgNamespace Space;
    const char* Prefix;
    const char* Uri;
};

// The transitional spellings, which every reader knows.
constexpr TKnownNamespace KnownNamespaces[] = {
    {TXpgNamespace::Spreadsheet, "", "http://schemas.openxmlformats.org/spreadsheetml/2006/main"},
    {TXpgNamespace::RelationshipId, "r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {TXpgNamespace::Drawing, "a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {TXpgNamespace::Chart, "c", "http://schemas.openxmlformats.org/drawingml/2006/chart"},
    {TXpgNamespace::SheetDrawing, "xdr", "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"},
    {TXpgNamespace::Macros, "xm", "http://schemas.microsoft.com/office/excel/2006/main"},
    {TXpgNamespace::Relationships, "", "http://schemas.openxmlformats.org/package/2006/relationships"},
    {TXpgNamespace::ContentTypes, "", "http://schemas.openxmlformats.org/package/2006/content-types"},
};

const TKnownNamespace* Known(TXpgNamespace space) {
    for (const TKnownNamespace& known : KnownNamespaces)
        if (known.Space == space)
            return &known;
    return nullptr;
}

/// The customary prefix; the main namespace of SpreadsheetML takes "x" where it is not the part's own.
QString PrefixOf(TXpgNamespace space) {
    const TKnownNamespace* known = Known(space);
    if (!known)
        return {};
    return *known->Prefix ? QString::fromLatin1(known->Prefix) : QStringLiteral("x");
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

void XpgForEachElement(const void* element, const TXpgType& type, const TXpgVisitor& visit) {
    for (const TXpgField& field : type.Fields) {
        if ((field.Kind != TKind::Child && field.Kind != TKind::Group) || !field.Each)
            continue;
        field.Each(element, nullptr, [&](const void* child, const TXpgType& childType) {
            if (field.Kind == TKind::Child)
                visit(child, childType);
            XpgForEachElement(child, childType, visit);
        });
    }
}

QByteArray TXPGWriter::WriteRoot(const void* root, const TXpgType& type, TXpgNamespace schema, TXpgName rootName) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(FromUtf8(rootName.Local));
    // The package's own parts use no other namespace.
    const auto isPackage = [](TXpgNamespace space) {
        return space == TXpgNamespace::Relationships || space == TXpgNamespace::ContentTypes;
    };
    for (const TKnownNamespace& known : KnownNamespaces) {
        if (known.Space == schema)
            xml.writeDefaultNamespace(QString::fromLatin1(known.Uri));
        else if (!isPackage(known.Space) && !isPackage(schema))
            xml.writeNamespace(QString::fromLatin1(known.Uri), PrefixOf(known.Space));
    }
    TXPGWriter writer(xml, schema, rootName.Local);
    writer.WriteElement(root, type, schema);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

void TXPGWriter::WriteElement(const void* element, const TXpgType& type, TXpgNamespace space) {
    const void* defaults = type.Defaults ? type.Defaults() : nullptr;
    // A member that two attributes read is written under one: the first, or in a chart sheet the last, since its
    // protection says "content" where a worksheet's says "sheet".
    const auto sameMember = [&](const TXpgField& one, const TXpgField& other) {
        return &one != &other && other.Kind == TKind::Attribute && other.Format == one.Format;
    };
    const bool lastName = FRootName == "chartsheet";
    for (const TXpgField& field : type.Fields) {
        if (field.Kind != TKind::Attribute || !field.Format)
            continue;
        const auto earlier = std::span(type.Fields.data(), &field);
        const auto later = std::span(&field + 1, type.Fields.data() + type.Fields.size());
        if (std::ranges::any_of(lastName ? later : earlier,
                                [&](const TXpgField& other) { return sameMember(field, other); }))
            continue;
        const QString name = field.Name.Namespace == TXpgNamespace::None
                                 ? FromUtf8(field.Name.Local)
                                 : PrefixOf(field.Name.Namespace) + u':' + FromUtf8(field.Name.Local);
        field.Format(element, field.Required ? nullptr : defaults,
                     [&](const QString& text) { FXml.writeAttribute(name, Text(text, space)); });
    }
    WriteChildren(element, type, space);
    for (const TXpgField& field : type.Fields)
        if (field.Kind == TKind::Content && field.Format)
            field.Format(element, defaults, [&](const QString& text) { FXml.writeCharacters(Text(text, space)); });
}

void TXPGWriter::WriteChildren(const void* element, const TXpgType& type, TXpgNamespace space) {
    for (const TXpgField& field : type.Fields) {
        if (field.Kind == TKind::Attribute || field.Kind == TKind::Content)
            continue;
        // A member that two names read, such as "left" and "start", is written under the first.
        const auto same = [&](const TXpgField& other) {
            return other.Kind == field.Kind && other.Each == field.Each && other.Format == field.Format;
        };
        if (std::find_if(type.Fields.data(), &field, same) == &field)
            WriteField(element, type, field, space);
    }
}

void TXPGWriter::WriteField(const void* owner, const TXpgType& ownerType, const TXpgField& field, TXpgNamespace space) {
    const TXpgNamespace childSpace = field.Name.Namespace == TXpgNamespace::None ? FSchema : field.Name.Namespace;
    if (field.Kind == TKind::Text) {
        // DrawingML's text elements, such as the column of an anchor, are required.
        const bool always = TXpgText{{}, childSpace}.IsDrawingML();
        const void* defaults = ownerType.Defaults && !always && !field.Required ? ownerType.Defaults() : nullptr;
        bool wrapped = false;
        field.Format(owner, defaults, [&](const QString& text) {
            // An empty text says nothing that leaving the element out would not, unless the element is required.
            if (always && text.isEmpty() && !field.Required)
                return;
            if (field.InnerName && !wrapped) {
                FXml.writeStartElement(ElementName(field.Name, childSpace));
                wrapped = true;
            }
            FXml.writeTextElement(ElementName(field.InnerName ? TXpgName(field.InnerName) : field.Name, childSpace),
                                  Text(text, childSpace));
        });
        if (wrapped)
            FXml.writeEndElement();
        return;
    }
    // Streamed elements are not kept. The wrapper of a worksheet's rows is required, and is written empty. Chart and
    // dialog sheets, which share the worksheet's class, have no rows.
    if (field.Kind == TKind::Streamed && field.InnerName && FRootName != "chartsheet" && FRootName != "dialogsheet")
        FXml.writeEmptyElement(ElementName(field.Name, childSpace));
    if (!field.Each)
        return;
    // Much of DrawingML is required, so its elements are written also at their defaults.
    const bool always = TXpgText{{}, childSpace}.IsDrawingML() || field.Required;
    const void* defaults = ownerType.Defaults && !always ? ownerType.Defaults() : nullptr;
    if (field.Kind == TKind::AnyChild) {
        field.Each(owner, defaults, [&](const void* element, const TXpgType&) {
            WriteAny(*static_cast<const TXPGAnyElement*>(element));
        });
        return;
    }
    if (field.Kind == TKind::Group) {
        field.Each(owner, defaults,
                   [&](const void* element, const TXpgType& type) { WriteChildren(element, type, space); });
        return;
    }
    bool wrapped = false;
    field.Each(owner, defaults, [&](const void* element, const TXpgType& type) {
        if (field.InnerName && !wrapped) {
            FXml.writeStartElement(ElementName(field.Name, childSpace));
            wrapped = true;
        }
        FXml.writeStartElement(field.InnerName ? ElementName(TXpgName(field.InnerName), childSpace)
                                               : ElementName(field.Name, childSpace));
        WriteElement(element, type, childSpace);
        FXml.writeEndElement();
    });
    if (wrapped)
        FXml.writeEndElement();
}

// The element is written with the names that the file gave it. A prefix that the root does not declare, or declares
// for another namespace, is declared on the element.
void TXPGWriter::WriteAny(const TXPGAnyElement& element) {
    FXml.writeStartElement(element.ElementName);
    const auto declares = [&](const QString& name) {
        return std::ranges::find(element.Attributes, name, &std::pair<QString, QString>::first) !=
               element.Attributes.end();
    };
    for (const auto& [prefix, uri] : element.Namespaces) {
        const QString declaration = prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix;
        const TXpgNamespace space = uri.isEmpty() ? FSchema : XpgNamespaceOf(uri.toStdString());
        const bool declared = space == FSchema ? prefix.isEmpty() : Known(space) && PrefixOf(space) == prefix;
        if (!declared && !declares(declaration))
            FXml.writeAttribute(declaration, uri);
    }
    for (const auto& [name, value] : element.Attributes)
        FXml.writeAttribute(name, value);
    if (!element.Content.isEmpty())
        FXml.writeCharacters(element.Content);
    FXml.writeEndElement();
}

QString TXPGWriter::ElementName(const TXpgName& name, TXpgNamespace space) const {
    if (space == FSchema)
        return FromUtf8(name.Local);
    return PrefixOf(space) + u':' + FromUtf8(name.Local);
}

QString TXPGWriter::Text(const QString& text, TXpgNamespace space) const {
    return space == TXpgNamespace::Spreadsheet ? XpgEncodeString(text) : text;
}
