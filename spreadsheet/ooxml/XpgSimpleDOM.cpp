#include "spreadsheet/ooxml/XpgSimpleDOM.h"

#include "base/Dates.h"
#include "base/Errors.h"
#include "base/Limits.h"
#include "spreadsheet/ooxml/binding/XpgValues.h"

#include <QBuffer>
#include <QXmlStreamWriter>

namespace {

QStringView LocalNameOf(QStringView name) {
    return name.mid(name.lastIndexOf(u':') + 1);
}

/// The first name of a path, and the path below it.
std::pair<QStringView, QStringView> SplitPath(QStringView path) {
    const qsizetype slash = path.indexOf(u'/');
    return slash < 0 ? std::pair(path, QStringView()) : std::pair(path.left(slash), path.mid(slash + 1));
}

template <class T> T ValueOf(const QString& text) {
    T value{};
    XpgAssign(value, {text.toStdString()});
    return value;
}

} // namespace

const TXpgDOMAttribute* TXpgDOMAttributes::Find(QStringView name) const {
    const auto found = std::ranges::find(*this, name, &TXpgDOMAttribute::Name);
    return found == end() ? nullptr : &*found;
}

QString TXpgDOMAttributes::FindValue(QStringView name) const {
    const TXpgDOMAttribute* attribute = Find(name);
    return attribute ? attribute->Value : QString();
}

bool TXpgDOMAttributes::FindValueBool(QStringView name) const {
    return ValueOf<bool>(FindValue(name));
}

int TXpgDOMAttributes::FindValueIntDef(QStringView name, int absent) const {
    return Find(name) ? ValueOf<int>(FindValue(name)) : absent;
}

void TXpgDOMAttributes::Update(const QString& name, const QString& value) {
    if (const auto found = std::ranges::find(*this, name, &TXpgDOMAttribute::Name); found != end())
        found->Value = value;
    else
        push_back({name, value});
}

bool TXpgDOMNode::IsNamed(QStringView name) const {
    return LocalNameOf(QName) == LocalNameOf(name);
}

int TXpgDOMNode::IndexOf(QStringView name) const {
    const auto found = std::ranges::find_if(FChilds, [&](const auto& child) { return child->IsNamed(name); });
    return found == FChilds.end() ? -1 : int(found - FChilds.begin());
}

TXpgDOMNode* TXpgDOMNode::Find(QStringView path, bool required) const {
    const auto [name, below] = SplitPath(path);
    if (const int index = IndexOf(name); index >= 0)
        return below.isEmpty() ? FChilds[index].get() : FChilds[index]->Find(below, required);
    if (required)
        throw EFormatError(QStringLiteral("XML error: Can not find expected node \"%1\"").arg(path));
    return nullptr;
}

TXpgDOMNode* TXpgDOMNode::Find(const QStringList& names, bool required) const {
    for (const QString& name : names)
        if (const int index = IndexOf(name); index >= 0)
            return FChilds[index].get();
    if (required)
        throw EFormatError("Can not find expected node");
    return nullptr;
}

std::vector<TXpgDOMNode*> TXpgDOMNode::FindAll(QStringView path) const {
    const auto [name, below] = SplitPath(path);
    std::vector<TXpgDOMNode*> found;
    for (const auto& child : FChilds)
        if (child->IsNamed(name))
            std::ranges::copy(below.isEmpty() ? std::vector{child.get()} : child->FindAll(below),
                              std::back_inserter(found));
    return found;
}

TXpgDOMNode* TXpgDOMNode::FindChildWithAttrValue(QStringView attribute, QStringView value) const {
    for (const auto& child : FChilds)
        if (child->Attributes.FindValue(attribute) == value)
            return child.get();
    return nullptr;
}

QString TXpgDOMNode::GetContent(QStringView path) const {
    const TXpgDOMNode* node = Find(path);
    return node ? node->Content : QString();
}

int TXpgDOMNode::AsInteger() const {
    return ValueOf<int>(Content);
}

double TXpgDOMNode::AsFloat() const {
    return ValueOf<double>(Content);
}

bool TXpgDOMNode::AsBoolean() const {
    return ValueOf<bool>(Content);
}

double TXpgDOMNode::AsDateTime() const {
    return TryXmlStrToDateTime(Content.toStdString()).value_or(0);
}

void TXpgDOMNode::SetAsFloat(double value) {
    constexpr int SignificantDigits = 15;
    Content = QString::number(value, 'G', SignificantDigits);
}

void TXpgDOMNode::SetAsDateTime(double value) {
    Content = SerialToDateTime(value).toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'");
}

TXpgDOMNode& TXpgDOMNode::AddChild(const QString& qName, const QString& content) {
    TXpgDOMNode& child = Insert(std::make_unique<TXpgDOMNode>(qName));
    child.Content = content;
    return child;
}

TXpgDOMNode& TXpgDOMNode::Insert(std::unique_ptr<TXpgDOMNode> node) {
    node->FParent = this;
    return *FChilds.emplace_back(std::move(node));
}

std::unique_ptr<TXpgDOMNode> TXpgDOMNode::Detach(int index) {
    std::unique_ptr<TXpgDOMNode> child = std::move(FChilds.at(index));
    FChilds.erase(FChilds.begin() + index);
    child->FParent = nullptr;
    return child;
}

bool TXpgDOMNode::DeleteChildFirst(QStringView name) {
    const int index = IndexOf(name);
    return index >= 0 && Detach(index);
}

int TXpgDOMNode::DeleteChildAll(QStringView name) {
    return int(std::erase_if(FChilds, [&](const auto& child) { return child->IsNamed(name); }));
}

void TXpgSimpleDOM::LoadFromStream(TXmlTokenizer xml) {
    Root.Clear();
    Namespaces.clear();
    const auto bind = [&](std::string_view name, std::string_view local, std::string_view space) {
        // The prefix is what stands before the colon of the name.
        const std::string_view prefix = name.substr(0, name.size() - local.size());
        if (!space.empty())
            Namespaces.try_emplace(FromUtf8(prefix.substr(0, prefix.empty() ? 0 : prefix.size() - 1)), FromUtf8(space));
    };
    TXpgDOMNode* open = &Root;
    int64_t size = 0;
    for (TXmlToken token = xml.Next(); token != TXmlToken::Finished; token = xml.Next()) {
        if (token == TXmlToken::Start) {
            size += int64_t(sizeof *open * (2 + xml.Attributes().size()));
            if (size > Limits::MaxXmlTreeSize)
                throw EFormatError("The XML holds more than can be shown.");
            open = &open->AddChild(FromUtf8(xml.Name()));
            bind(xml.Name(), xml.LocalName(), xml.Namespace());
            for (const TXmlAttribute& attribute : xml.Attributes()) {
                open->Attributes.push_back({FromUtf8(attribute.Name), FromUtf8(attribute.Value)});
                bind(attribute.Name, attribute.LocalName, attribute.Namespace);
            }
        } else if (token == TXmlToken::End) {
            if (!PreserveSpaces)
                open->Content = open->Content.trimmed();
            open = open->Parent();
        } else if (open->Items().empty()) {
            open->Content += FromUtf8(xml.Text());
        }
    }
}

namespace {

void WriteNode(QXmlStreamWriter& xml, const TXpgDOMNode& node, const std::map<QString, QString>& namespaces = {}) {
    xml.writeStartElement(node.QName);
    for (const auto& [prefix, uri] : namespaces)
        xml.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix, uri);
    for (const TXpgDOMAttribute& attribute : node.Attributes)
        xml.writeAttribute(attribute.Name, attribute.Value);
    if (!node.Content.isEmpty())
        xml.writeCharacters(node.Content);
    for (const auto& child : node.Items())
        WriteNode(xml, *child);
    xml.writeEndElement();
}

} // namespace

void TXpgSimpleDOM::SaveToStream(QIODevice& stream) const {
    QXmlStreamWriter xml(&stream);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    if (!Empty())
        WriteNode(xml, *Root.Items().front(), Namespaces);
    xml.writeEndDocument();
}

QByteArray TXpgSimpleDOM::SaveToString() const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return buffer.data();
}
