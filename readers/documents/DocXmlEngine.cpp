#include "readers/documents/DocXmlEngine.h"

#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/MappedFile.h"
#include "base/XmlTokenizer.h"

#include <cstring>

namespace {

/// The elements that one tree may hold at a time.
constexpr int64_t MaxItems = 2'000'000;

const TDocXMLItem MissingItem;

std::string_view WithoutPrefix(std::string_view name) {
    return name.substr(name.find(':') + 1);
}

template <class TMatch> const TDocXMLItem* FindItem(const TDocXMLItem& item, const TMatch& matches) {
    if (matches(item))
        return &item;
    for (const auto& child : item.Items)
        if (const TDocXMLItem* found = FindItem(*child, matches))
            return found;
    return nullptr;
}

void CollectText(const TDocXMLItem& item, std::string& text) {
    text += item.Value;
    for (const auto& child : item.Items) {
        CollectText(*child, text);
        text += child->Tail;
    }
}

int64_t CountItems(const TDocXMLItem& item) {
    int64_t count = 1;
    for (const auto& child : item.Items)
        count += CountItems(*child);
    return count;
}

/// Where the text goes that comes next inside `item`.
std::string& OpenText(TDocXMLItem& item) {
    return item.Items.empty() ? item.Value : item.Items.back()->Tail;
}

/// The length of the markup that `xml` starts with; 0 when its '<' is only text.
size_t MarkupLength(std::string_view xml) {
    const std::string_view closer = xml.starts_with("<!--") ? "-->" : xml.starts_with("<![") ? "]]>" : ">";
    const size_t end = closer == ">" ? xml.find_first_of("<>", 1) : xml.find(closer);
    if (end == std::string_view::npos)
        return closer == ">" ? 0 : xml.size();
    const bool isTag = xml[end] != '<' && (std::isalpha(uint8_t(xml[1])) || std::strchr("/!?_", xml[1]));
    return isTag ? end + closer.size() : 0;
}

/// Mends what hand-made files get wrong: a bare '<' is text, and an end tag closes one level whatever its name.
std::string Mend(std::string_view xml) {
    std::string mended;
    std::vector<std::string_view> open;
    const auto close = [&] {
        mended.append("</").append(open.back()).append(">");
        open.pop_back();
    };
    for (size_t start = xml.find('<'); start != std::string_view::npos; start = xml.find('<')) {
        mended += xml.substr(0, start);
        xml.remove_prefix(start);
        const std::string_view markup = xml.substr(0, MarkupLength(xml));
        xml.remove_prefix(std::max<size_t>(markup.size(), 1));
        if (markup.empty()) {
            mended += "&lt;";
        } else if (!markup.starts_with("</")) {
            mended += markup;
            if (markup[1] != '!' && markup[1] != '?' && !markup.ends_with("/>"))
                open.push_back(markup.substr(1, markup.find_first_of(" \t\r\n>") - 1));
        } else if (!open.empty()) {
            close();
        }
    }
    mended += xml;
    while (!open.empty())
        close();
    return mended;
}

/// Whether the XML declaration that `xml` may start with names its encoding, which the tokenizer then decodes.
bool DeclaresEncoding(std::string_view xml) {
    return xml.starts_with("<?xml") && xml.substr(0, xml.find("?>")).find("encoding") != std::string_view::npos;
}

/// An 8-bit file as UTF-8. One that names no encoding and is not UTF-8 is read in the system's code page, in which
/// hand-made files are written.
std::string AsUtf8(TBytes xml) {
    if (DeclaresEncoding(AsText(xml)) || IsValidUtf8(xml))
        return std::string(AsText(xml));
    return DecodeText(xml, CodePage::Ansi).toStdString();
}

} // namespace

std::string_view TDocXMLItem::LocalName() const {
    return WithoutPrefix(TagName);
}

QString TDocXMLItem::GetTagValue() const {
    std::string text;
    CollectText(*this, text);
    return FromUtf8(text);
}

const TDocXMLItem* TDocXMLItem::GetChild(std::string_view tagName) const {
    return FindItem(*this, [&](const TDocXMLItem& item) { return item.TagName == tagName; });
}

QString TDocXMLItem::ChildValue(std::string_view tagName) const {
    const TDocXMLItem* child = GetChild(tagName);
    return child ? child->GetTagValue() : QString();
}

const TDocXMLItem& TDocXMLItem::operator[](std::string_view localName) const {
    const auto found = std::ranges::find(Items, localName, &TDocXMLItem::LocalName);
    return found == Items.end() ? MissingItem : **found;
}

const TDocXMLItem& TDocXMLItem::Descendant(std::string_view localName) const {
    const TDocXMLItem* found = FindItem(*this, [&](const TDocXMLItem& item) { return item.LocalName() == localName; });
    return found ? *found : MissingItem;
}

std::optional<std::string_view> TDocXMLItem::Attribute(std::string_view localName) const {
    for (const auto& [name, value] : Attributes)
        if (WithoutPrefix(name) == localName)
            return value;
    return std::nullopt;
}

const TDocXMLItem* TDocXMLEngine::GetItemByTag(const TDocXMLItem* root, std::string_view tagName) const {
    return FindItem(root ? *root : FRootItem, [&](const TDocXMLItem& item) {
        return qstrnicmp(item.TagName.data(), std::ssize(item.TagName), tagName.data(), std::ssize(tagName)) == 0;
    });
}

QString TDocXMLEngine::GetFirstTagName(QString& path) {
    return std::exchange(path, path.section(u'/', 1)).section(u'/', 0, 0);
}

QString TDocXMLEngine::GetLastTagName(QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return std::exchange(path, path.left(std::max<qsizetype>(slash, 0))).mid(slash + 1);
}

void TDocXMLEngine::LoadFromFile(const QString& fileName) {
    LoadFromStream(TMappedFile(fileName).Bytes());
}

void TDocXMLEngine::LoadFromStream(TBytes xml) {
    if (IsStrict)
        return Parse(xml);
    const bool isWide = StartsWith(xml, "\xFF\xFE") || StartsWith(xml, "\xFE\xFF");
    const std::string mended = isWide ? Mend("\xEF\xBB\xBF" + DecodeTextFile(xml).toStdString()) : Mend(AsUtf8(xml));
    try {
        Parse(AsBytes(mended));
    } catch (const EFormatError&) {
        if (FItemCount > MaxItems)
            throw;
    }
}

TDocXMLItem* TDocXMLEngine::Open(TXmlTokenizer& in, TDocXMLItem* parent) {
    if (++FItemCount > MaxItems)
        throw EFormatError("The document has too many elements.");
    TDocXMLItem& item = parent ? *parent->Items.emplace_back(std::make_unique<TDocXMLItem>()) : FRootItem;
    item.TagName = in.Name();
    item.ParentItem = parent;
    item.Level = in.Depth() - 1;
    item.Attributes.reserve(in.Attributes().size());
    for (const TXmlAttribute& attribute : in.Attributes())
        item.Attributes.emplace_back(attribute.Name, attribute.Value);
    if (!parent || !OnTag || OnTag(item))
        return &item;
    parent->Items.pop_back();
    --FItemCount;
    in.SkipElement();
    return parent;
}

void TDocXMLEngine::Parse(TBytes xml) {
    FRootItem = {};
    FItemCount = 0;
    TXmlTokenizer in(xml);
    if (!in.NextChild(0))
        return;
    for (TDocXMLItem* current = Open(in, nullptr); current;) {
        const TXmlToken token = in.Next();
        if (token == TXmlToken::Start) {
            current = Open(in, current);
        } else if (token == TXmlToken::Text) {
            OpenText(*current) += in.Text();
        } else {
            const TAfterTag verdict = OnAfterTag ? OnAfterTag(*current) : TAfterTag::Keep;
            current = verdict == TAfterTag::Cancel ? nullptr : current->ParentItem;
            if (current && verdict == TAfterTag::Free) {
                FItemCount -= CountItems(*current->Items.back());
                current->Items.pop_back();
            }
        }
    }
}
