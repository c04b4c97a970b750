#include "spreadsheet/ooxml/binding/XpgReader.h"

#include "base/Errors.h"

namespace {

using TKind = TXpgField::TKind;

constexpr size_t MaxReports = 200;
constexpr size_t AllocationOverhead = 48;

/// Nearly all names are short, and differ in their length or first letter.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

const TXpgField* FindAttribute(const TXpgType& type, const TXmlAttribute& attribute) {
    const TXpgNamespace space = attribute.Namespace.empty() ? TXpgNamespace::None : XpgNamespaceOf(attribute.Namespace);
    for (const TXpgField& field : type.Fields)
        if (field.Kind == TKind::Attribute && SameName(field.Name.Local, attribute.LocalName) &&
            field.Name.Namespace == space)
            return &field;
    return nullptr;
}

bool HasAttributes(const TXpgType& type) {
    return !type.Fields.empty() && type.Fields.front().Kind == TKind::Attribute;
}

bool HasChildren(const TXpgType& type) {
    return !type.Fields.empty() && type.Fields.back().Kind != TKind::Attribute;
}

} // namespace

void TXPGReader::ReadRoot(void* root, const TXpgType& type, TXpgNamespace schema, TXpgName rootName) {
    FSchema = schema;
    if (!FXml.NextChild(0) || !IsNamed(rootName, ElementNamespace()))
        throw EFormatError(QStringLiteral("The part holds \"%1\" where \"%2\" of Office Open XML is expected.")
                               .arg(FromUtf8(FXml.Name().substr(0, 80)), FromUtf8(rootName.Local)));
    ReadElement(root, type, schema);
    // The part's checksum is tested with its last byte.
    while (FXml.Next() != TXmlToken::Finished) {
    }
    FContext.Room -= FSpent;
}

void TXPGReader::ReadElement(void* element, const TXpgType& type, TXpgNamespace space) {
    ReadAttributes(element, type, space);
    if (!type.Fields.empty() && type.Fields.back().Kind == TKind::Content)
        Assign(element, type.Fields.back(), {FXml.ReadElementText(), space});
    else
        ReadChildren(element, type);
}

void TXPGReader::ReadAttributes(void* element, const TXpgType& type, TXpgNamespace space) {
    for (const TXmlAttribute& attribute : FXml.Attributes()) {
        if (const TXpgField* field = FindAttribute(type, attribute))
            Assign(element, *field, {attribute.Value, space});
        else if (HasAttributes(type))
            Report("Attribute", attribute.Name);
    }
}

void TXPGReader::ReadChildren(void* element, const TXpgType& type) {
    const int depth = FXml.Depth();
    if (depth >= Limits::MaxNesting)
        return FXml.SkipElement();
    while (FXml.NextChild(depth)) {
        const TXpgNamespace space = ElementNamespace();
        if (space == TXpgNamespace::Compatibility && FXml.LocalName() == "AlternateContent")
            ReadFallback(element, type);
        else if (const TXpgField* field = FindChild(type, space))
            ReadField(element, *field, space);
        else if (FXml.LocalName() == "extLst")
            ReadExtensions();
        else if (HasChildren(type))
            ReadUnknown(element, type);
    }
}

// Of a class that keeps no extensions. As where they are kept, what an extension holds is not this version's
// business, but anything else is.
void TXPGReader::ReadExtensions() {
    for (const int depth = FXml.Depth(); FXml.NextChild(depth);)
        if (FXml.LocalName() != "ext")
            Report("Element", FXml.Name());
}

void TXPGReader::ReadUnknown(void* element, const TXpgType& type) {
    Report("Element", FXml.Name());
    ReadChildren(element, type);
}

void TXPGReader::ReadFallback(void* element, const TXpgType& type) {
    for (const int depth = FXml.Depth(); FXml.NextChild(depth);)
        if (FXml.LocalName() == "Fallback")
            ReadChildren(element, type);
}

void TXPGReader::ReadField(void* owner, const TXpgField& field, TXpgNamespace space) {
    if (field.InnerName) {
        const TXpgField inner[] = {{field.Kind, field.InnerName, field.Assign, field.Open, field.Type}};
        ReadChildren(owner, {inner});
    } else if (field.Kind == TKind::Text) {
        Spend(sizeof(QString));
        Assign(owner, field, {FXml.ReadElementText(), space});
    } else if (field.Kind == TKind::Streamed) {
        ReadStreamed(field.Type(), space);
    } else {
        field.Open(owner, [this, &field](void* child) { ReadChild(child, field); });
    }
}

void TXPGReader::ReadChild(void* child, const TXpgField& field) {
    if (field.Kind == TKind::AnyChild)
        return ReadAny(*static_cast<TXPGAnyElement*>(child));
    const TXpgType& type = field.Type();
    const TXpgNamespace space = ElementNamespace();
    Spend(type.Size + AllocationOverhead);
    if (field.Kind == TKind::Group)
        return ReadField(child, *FindChild(type, space), space);
    ReadElement(child, type, space);
    if (const THandler* handler = FindHandler(type); handler && !handler->Item)
        handler->OnRead(child);
}

void TXPGReader::ReadStreamed(const TXpgType& type, TXpgNamespace space) {
    const THandler* handler = FindHandler(type);
    if (!handler)
        return;
    const int64_t spent = FSpent;
    handler->Clear(handler->Item);
    ReadElement(handler->Item, type, space);
    FSpent = spent;
    handler->OnRead(handler->Item);
}

void TXPGReader::ReadAny(TXPGAnyElement& element) {
    const auto declare = [&](std::string_view name, std::string_view uri) {
        const size_t colon = name.find(':');
        const QString prefix = FromUtf8(name.substr(0, colon == name.npos ? 0 : colon));
        if (prefix == u"xmlns" || std::ranges::find(element.Namespaces, prefix, &std::pair<QString, QString>::first) !=
                                      element.Namespaces.end())
            return;
        Spend(2 * (name.size() + uri.size()));
        element.Namespaces.emplace_back(prefix, FromUtf8(uri));
    };
    element.ElementName = FromUtf8(FXml.Name());
    declare(FXml.Name(), FXml.Namespace());
    for (const TXmlAttribute& attribute : FXml.Attributes()) {
        Spend(sizeof element + 2 * (attribute.Name.size() + attribute.Value.size()));
        element.Attributes.emplace_back(FromUtf8(attribute.Name), FromUtf8(attribute.Value));
        if (!attribute.Namespace.empty())
            declare(attribute.Name, attribute.Namespace);
    }
    element.Content = FromUtf8(FXml.ReadElementText());
    Spend(sizeof element + 2 * size_t(element.ElementName.size() + element.Content.size()));
}

void TXPGReader::Assign(void* owner, const TXpgField& field, TXpgText text) {
    Spend(2 * text.Bytes.size());
    field.Assign(owner, text);
}

bool TXPGReader::IsNamed(const TXpgName& name, TXpgNamespace space) const {
    return SameName(name.Local, FXml.LocalName()) &&
           (name.Namespace == TXpgNamespace::None ? FSchema : name.Namespace) == space;
}

/// The row for the element that has just begun, or the row of the group that knows it.
const TXpgField* TXPGReader::FindChild(const TXpgType& type, TXpgNamespace space) const {
    for (const TXpgField& field : type.Fields) {
        if (field.Kind == TKind::Attribute)
            continue;
        // A group has no name, and must not take an element that has none either.
        if (field.Kind != TKind::Group && IsNamed(field.Name, space))
            return &field;
        if (field.Kind == TKind::AnyChild || (field.Kind == TKind::Group && FindChild(field.Type(), space)))
            return &field;
    }
    return nullptr;
}

const TXPGReader::THandler* TXPGReader::FindHandler(const TXpgType& type) const {
    for (const THandler& handler : FHandlers)
        if (handler.Type == &type)
            return &handler;
    return nullptr;
}

TXpgNamespace TXPGReader::ElementNamespace() {
    const std::string_view uri = FXml.Namespace();
    // Some small writers declare no namespace at all.
    if (uri.empty())
        return FSchema;
    if (uri.data() != FLastUri) {
        FLastUri = uri.data();
        FLastNamespace = XpgNamespaceOf(uri);
    }
    return FLastNamespace;
}

void TXPGReader::Report(const char* kind, std::string_view name) {
    if (!ReportsUnknownNames || !FContext.OnError || FContext.Reported.size() >= MaxReports ||
        FContext.Reported.contains(name))
        return;
    FContext.Reported.emplace(name);
    FContext.OnError(QStringLiteral("Row 0: Unknown %1 \"%2\"").arg(QLatin1String(kind), FromUtf8(name)));
}

void TXPGReader::Spend(size_t bytes) {
    FSpent += int64_t(bytes);
    if (FSpent > FContext.Room)
        throw EFormatError("The workbook holds more than can be shown.");
}
