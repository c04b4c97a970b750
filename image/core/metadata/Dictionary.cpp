#include "image/core/metadata/Dictionary.h"

#include "base/Errors.h"
#include "base/Limits.h"
#include "base/XmlTokenizer.h"
#include "image/core/metadata/Numbers.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString TextKey = QStringLiteral("#text");
const QString ContentKey = QStringLiteral("#content");

bool IsDictionary(const QVariant& value) {
    return value.typeId() == QMetaType::QVariantMap;
}

bool IsList(const QVariant& value) {
    return value.typeId() == QMetaType::QVariantList;
}

bool IsText(const QVariant& value) {
    return value.typeId() == QMetaType::QString;
}

[[noreturn]] void ThrowWrongKind(const QString& key) {
    throw EError(QStringLiteral("Key \"%1\" holds another kind of value").arg(key));
}

void AddParsedValue(QVariantMap& entries, const QString& key, const QVariant& value) {
    QVariant& held = entries[key];
    if (!held.isValid())
        held = value;
    else if (IsList(held))
        static_cast<QVariantList*>(held.data())->append(value);
    else
        held = QVariantList{held, value};
}

/// An element whose end has not come yet.
struct TOpenElement {
    QString Name;
    QVariantMap Attributes;
    QVariantMap Content;
    QString Text;
};

/// The bottom of `open` stands for the document.
void CloseElement(std::vector<TOpenElement>& open) {
    TOpenElement element = std::move(open.back());
    open.pop_back();
    if (const QString text = element.Text.trimmed(); !text.isEmpty())
        element.Content.insert(TextKey, text);
    if (!element.Content.isEmpty())
        element.Attributes.insert(ContentKey, element.Content);
    AddParsedValue(open.back().Content, element.Name, element.Attributes);
}

void ReadElements(TBytes text, std::vector<TOpenElement>& open) {
    TXmlTokenizer xml(text);
    do {
        const TXmlToken token = xml.Next();
        if (token == TXmlToken::Finished || xml.Depth() > Limits::MaxNesting)
            throw EFormatError("The XML is empty or nested too deeply.");
        if (token == TXmlToken::Text) {
            open.back().Text += FromUtf8(xml.Text());
        } else if (token == TXmlToken::End) {
            CloseElement(open);
        } else {
            open.push_back({FromUtf8(xml.Name())});
            for (const TXmlAttribute& attribute : xml.Attributes())
                open.back().Attributes.insert(FromUtf8(attribute.Name), FromUtf8(attribute.Value));
        }
    } while (open.size() > 1 || open.back().Content.isEmpty());
}

/// What came before a fault is kept.
bool ParseXml(const QByteArray& text, QVariantMap& entries) {
    std::vector<TOpenElement> open(1);
    bool isSound = true;
    try {
        ReadElements(AsBytes(text), open);
    } catch (const EFormatError&) {
        isSound = false;
    }
    while (open.size() > 1)
        CloseElement(open);
    entries = open.back().Content;
    return isSound;
}

bool ParseJson(const QByteArray& text, QVariantMap& entries) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    entries = document.object().toVariantMap();
    return document.isObject();
}

} // namespace

QVariant TIEDictionary::Get(const QString& key, bool recursive) const {
    QVariant found = FEntries.value(key);
    for (auto entry = FEntries.begin(); recursive && !found.isValid() && entry != FEntries.end(); ++entry)
        for (const QVariant& value : IsList(*entry) ? entry->toList() : QVariantList{*entry})
            if (!found.isValid() && IsDictionary(value))
                found = TIEDictionary(value.toMap()).Get(key, true);
    return found;
}

QVariant TIEDictionary::Require(const QString& key, bool recursive) const {
    const QVariant value = Get(key, recursive);
    if (!value.isValid())
        throw EError(QStringLiteral("Key \"%1\" not found").arg(key));
    return value;
}

QVariant TIEDictionary::Scalar(const QString& key, bool recursive) const {
    const QVariant value = Require(key, recursive);
    if (IsList(value))
        ThrowWrongKind(key);
    return IsDictionary(value) ? TIEDictionary(value.toMap()).Scalar(TextKey, true) : value;
}

QVariant TIEDictionary::TextOrNumber(const QString& key, bool recursive) const {
    const QVariant value = Scalar(key, recursive);
    if (value.typeId() == QMetaType::Bool)
        ThrowWrongKind(key);
    return value;
}

QString TIEDictionary::GetString(const QString& key, bool recursive) const {
    const QVariant value = TextOrNumber(key, recursive);
    return value.typeId() == QMetaType::Double ? QString::fromLatin1(FloatToStrDot(value.toDouble()))
                                               : value.toString();
}

int TIEDictionary::GetInteger(const QString& key, bool recursive) const {
    const QVariant value = TextOrNumber(key, recursive);
    bool isNumber = false;
    const int number = (IsText(value) ? value : QVariant(std::trunc(value.toDouble()))).toInt(&isNumber);
    if (!isNumber)
        ThrowWrongKind(key);
    return number;
}

double TIEDictionary::GetDouble(const QString& key, bool recursive) const {
    const QVariant value = TextOrNumber(key, recursive);
    return IsText(value) ? StrToFloatAnySeparator(value.toByteArray(), 0) : value.toDouble();
}

bool TIEDictionary::GetBoolean(const QString& key, bool recursive) const {
    const QVariant value = Scalar(key, recursive);
    return IsText(value) ? value.toString() == u"true" : value.toDouble() != 0;
}

TIEDictionary TIEDictionary::GetDictionary(const QString& key, bool recursive) const {
    const QVariant value = Require(key, recursive);
    if (!IsDictionary(value))
        ThrowWrongKind(key);
    return TIEDictionary(value.toMap());
}

QVariantList TIEDictionary::GetList(const QString& key, bool recursive) const {
    const QVariant value = Require(key, recursive);
    if (!IsList(value))
        ThrowWrongKind(key);
    return value.toList();
}

QString TIEDictionary::Dump() const {
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(FEntries)).toJson(QJsonDocument::Compact));
}

bool TIEDictionary::Parse(const QByteArray& text) {
    const QByteArray trimmed = text.trimmed();
    QVariantMap parsed;
    const bool isSound = trimmed.startsWith('{') ? ParseJson(trimmed, parsed) : ParseXml(trimmed, parsed);
    for (auto entry = parsed.begin(); entry != parsed.end(); ++entry)
        AddParsedValue(FEntries, entry.key(), entry.value());
    return isSound;
}
