#include "base/XmlTokenizer.h"

#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Limits.h"

#include <array>
#include <charconv>
#include <cstring>

using namespace std::string_view_literals;

namespace {

constexpr size_t ChunkSize = 64 * 1024;
constexpr size_t MaxBindings = 1024;
constexpr size_t MaxAttributes = 4096;
constexpr size_t NotFound = std::string_view::npos;

constexpr std::array<bool, 256> ByteSet(std::string_view members) {
    std::array<bool, 256> set = {};
    for (const char c : members)
        set[uint8_t(c)] = true;
    return set;
}

constexpr auto Blanks = ByteSet(" \t\r\n");
constexpr auto NameStops = ByteSet(" \t\r\n=/><:\"'\0"sv);
constexpr auto ValueStops = ByteSet("\"'&\t\r\n\0"sv);
constexpr auto TextStops = ByteSet("<&\r\0"sv);

[[noreturn]] void ThrowMalformed() {
    throw EFormatError("The XML is malformed.");
}

[[noreturn]] void ThrowUnclosed() {
    throw EFormatError("The XML ends too early.");
}

const char* SkipBlanks(const char* p) {
    while (Blanks[uint8_t(*p)])
        ++p;
    return p;
}

const char* SkipTo(const std::array<bool, 256>& stops, const char* p) {
    while (!stops[uint8_t(*p)])
        ++p;
    return p;
}

const char* ScanName(const char* p, std::string_view& name, std::string_view& localName) {
    const char* start = p;
    const char* local = p;
    for (p = SkipTo(NameStops, p); *p == ':'; p = SkipTo(NameStops, local))
        local = p + 1;
    name = {start, p};
    localName = {local, p};
    return p;
}

std::string_view PrefixOf(std::string_view name, std::string_view localName) {
    return name.substr(0, name.size() == localName.size() ? 0 : name.size() - localName.size() - 1);
}

/// The character that a reference's name stands for; 0 when it is unknown.
char32_t ReferencedCharacter(std::string_view name) {
    // XML itself knows the first five. Hand-made files use the others without declaring them.
    static constexpr std::pair<std::string_view, char32_t> Named[] = {
        {"lt", '<'},    {"gt", '>'},       {"amp", '&'},   {"quot", '"'}, {"apos", '\''},
        {"nbsp", 0xA0}, {"brvbar", 0xA6},  {"copy", 0xA9}, {"deg", 0xB0}, {"plusmn", 0xB1},
        {"para", 0xB6}, {"trade", 0x2122}, {"car", '\n'},  {"ret", '\r'}};
    for (const auto& [known, character] : Named)
        if (name == known)
            return character;
    if (!name.starts_with('#'))
        return 0;
    const bool isHex = name.starts_with("#x") || name.starts_with("#X");
    const char* end = name.data() + name.size();
    uint32_t code = 0;
    if (std::from_chars(name.data() + (isHex ? 2 : 1), end, code, isHex ? 16 : 10).ptr != end)
        return 0;
    return code > 0x10FFFF || QChar::isSurrogate(code) ? 0xFFFD : code;
}

char* PutUtf8(char32_t code, char* out) {
    const int followers = code < 0x80 ? 0 : code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    constexpr uint8_t Leads[] = {0, 0xC0, 0xE0, 0xF0};
    *out++ = char(Leads[followers] | code >> (6 * followers));
    for (int i = followers - 1; i >= 0; --i)
        *out++ = char(0x80 | (code >> (6 * i) & 0x3F));
    return out;
}

/// Decodes references and line ends where they lie in the tokenizer's buffer: the result is never longer.
/// An unknown reference, or a bare ampersand, stays as it is written.
std::string_view DecodeInPlace(std::string_view raw, bool isAttribute) {
    constexpr size_t MaxReference = 16;
    char* start = const_cast<char*>(raw.data());
    char* out = start;
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '&') {
            const size_t length = raw.substr(i + 1, MaxReference).find(';');
            if (const char32_t code = length == NotFound ? 0 : ReferencedCharacter(raw.substr(i + 1, length))) {
                out = PutUtf8(code, out);
                i += length + 1;
                continue;
            }
        } else if (c == '\r') {
            c = '\n';
            i += raw.substr(i).starts_with("\r\n");
        }
        *out++ = isAttribute && Blanks[uint8_t(c)] ? ' ' : c;
    }
    return {start, out};
}

int DeclaredCodePage(std::string_view head) {
    if (head.starts_with("\xFF\xFE") || head.starts_with("<\0"sv))
        return CodePage::Utf16LE;
    if (head.starts_with("\xFE\xFF") || head.starts_with("\0<"sv))
        return CodePage::Utf16BE;
    const std::string_view declaration = head.starts_with("<?xml") ? head.substr(0, head.find('>')) : ""sv;
    const size_t open = declaration.find_first_of("\"'", declaration.find("encoding"));
    if (open == NotFound)
        return CodePage::Utf8;
    const size_t close = declaration.find(declaration[open], open + 1);
    const int codePage = CodePageOfCharset(declaration.substr(open + 1, close - open - 1));
    // A declaration that could be read bytewise is not in UTF-16, whatever it says.
    return codePage == 0 || codePage == CodePage::Utf16LE || codePage == CodePage::Utf16BE ? CodePage::Utf8 : codePage;
}

TXmlTokenizer::TSource SourceOver(TBytes bytes, QByteArray owner = {}) {
    return [bytes, owner](std::span<uint8_t> out) mutable {
        const size_t count = std::min(out.size(), bytes.size());
        std::copy_n(bytes.data(), count, out.data());
        bytes = bytes.subspan(count);
        return count;
    };
}

} // namespace

TXmlTokenizer::TXmlTokenizer(TSource source) : FSource(std::move(source)), FBuffer(ChunkSize + 1) {
    FBindings.push_back({"xml", "http://www.w3.org/XML/1998/namespace"});
}

TXmlTokenizer::TXmlTokenizer(TBytes document) : TXmlTokenizer(SourceOver(document)) {}

/// Anything but UTF-8 is rare enough to be converted as a whole.
void TXmlTokenizer::Begin() {
    FBegun = true;
    Ensure(256);
    const int codePage = DeclaredCodePage(Pending());
    if (codePage == CodePage::Utf8)
        return;
    while (Refill()) {
    }
    const QByteArray converted = DecodeText(AsBytes(Pending()), codePage).toUtf8();
    FSource = SourceOver(AsBytes(converted), converted);
    FPosition = FEnd = 0;
    FBuffer[0] = '\0';
}

/// Keeps the pending bytes and reads more behind them. False at the end of the document.
bool TXmlTokenizer::Refill() {
    const size_t kept = FEnd - FPosition;
    if (kept > size_t(Limits::MaxXmlToken))
        throw EFormatError("The XML holds an item that is too large.");
    std::memmove(FBuffer.data(), FBuffer.data() + FPosition, kept);
    if (kept > FBuffer.size() / 2)
        FBuffer.resize(FBuffer.size() * 2);
    FPosition = 0;
    FEnd = kept;
    // An unfinished item is scanned again from its start, so a long one must grow by a share of its length.
    size_t count = 0;
    do {
        count = FSource({reinterpret_cast<uint8_t*>(FBuffer.data()) + FEnd, FBuffer.size() - 1 - FEnd});
        FEnd += count;
    } while (count > 0 && kept > ChunkSize && FEnd < kept + kept / 2);
    FBuffer[FEnd] = '\0';
    return FEnd > kept;
}

bool TXmlTokenizer::Ensure(size_t count) {
    while (FEnd - FPosition < count)
        if (!Refill())
            return false;
    return true;
}

/// The offset of `wanted` in the pending bytes, which are extended until it is there.
size_t TXmlTokenizer::Find(std::string_view wanted, size_t from) {
    for (;;) {
        if (const size_t found = Pending().find(wanted, from); found != NotFound)
            return found;
        if (!Refill())
            ThrowUnclosed();
    }
}

TXmlToken TXmlTokenizer::Next() {
    if (FIsEmptyElement) {
        FIsEmptyElement = false;
        CloseElement();
        return TXmlToken::End;
    }
    if (!FBegun) [[unlikely]]
        Begin();
    for (;;) {
        if (!Ensure(2)) {
            if (!FOpen.empty() || !FSawRoot)
                ThrowUnclosed();
            return TXmlToken::Finished;
        }
        const char second = FBuffer[FPosition + 1];
        if (FBuffer[FPosition] != '<') {
            if (ReadText())
                return TXmlToken::Text;
        } else if (second == '/') {
            ReadEndTag();
            return TXmlToken::End;
        } else if (second != '!' && second != '?') {
            ReadStartTag();
            return TXmlToken::Start;
        } else if (ReadDeclaration()) {
            return TXmlToken::Text;
        }
    }
}

/// False for what lies outside the root, such as a byte-order mark or padding.
bool TXmlTokenizer::ReadText() {
    if (FOpen.empty()) {
        FPosition += std::min(Pending().find('<'), Pending().size());
        return false;
    }
    const char* start = FBuffer.data() + FPosition;
    const char* stop = SkipTo(TextStops, start);
    const bool isPlain = *stop == '<';
    const size_t length = isPlain ? size_t(stop - start) : Find("<", size_t(stop - start));
    FText = Pending().substr(0, length);
    if (!isPlain)
        FText = DecodeInPlace(FText, false);
    FPosition += length;
    return true;
}

/// Consumes what starts with "<!" or "<?". True when it was a CDATA section.
bool TXmlTokenizer::ReadDeclaration() {
    constexpr auto CData = "<![CDATA["sv;
    Ensure(CData.size());
    size_t length = 0;
    bool isText = false;
    if (Pending().starts_with(CData)) {
        const size_t end = Find("]]>", CData.size());
        FText = Pending().substr(CData.size(), end - CData.size());
        length = end + 3;
        isText = !FOpen.empty();
    } else if (Pending().starts_with("<!--")) {
        length = Find("-->", 4) + 3;
    } else if (Pending().starts_with("<?")) {
        length = Find("?>", 2) + 2;
    } else {
        SkipDoctype();
    }
    FPosition += length;
    return isText;
}

void TXmlTokenizer::SkipDoctype() {
    char quote = 0;
    int brackets = 0;
    while (Ensure(1)) {
        const char c = FBuffer[FPosition++];
        if (quote)
            quote = c == quote ? '\0' : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[' || c == ']')
            brackets += c == '[' ? 1 : -1;
        else if (c == '>' && brackets <= 0)
            return;
    }
    ThrowUnclosed();
}

void TXmlTokenizer::ReadStartTag() {
    while (!ScanStartTag())
        if (!Refill())
            ThrowUnclosed();
    if (FOpen.size() >= size_t(Limits::MaxXmlDepth))
        throw EFormatError("The XML is nested too deeply.");
    FSawRoot = true;
    FOpen.push_back({FOpenNames.size(), FBindings.size()});
    if (!FIsEmptyElement)
        FOpenNames += FName;
    if (FValuesNeedDecoding)
        for (TXmlAttribute& attribute : FAttributes)
            attribute.Value = DecodeInPlace(attribute.Value, true);
    if (FHasQualifiedAttribute)
        BindNamespaces();
    FNamespace = FName.size() == FLocalName.size() ? FDefaultNamespace : ResolvePrefix(PrefixOf(FName, FLocalName));
}

/// False when the tag runs past the buffered bytes.
bool TXmlTokenizer::ScanStartTag() {
    const char* end = FBuffer.data() + FEnd;
    const auto incomplete = [end](const char* p) {
        if (p < end)
            ThrowMalformed();
        return false;
    };
    FAttributes.clear();
    FValuesNeedDecoding = FHasQualifiedAttribute = false;
    const char* p = ScanName(FBuffer.data() + FPosition + 1, FName, FLocalName);
    if (FName.empty())
        return incomplete(p);
    for (p = SkipBlanks(p); *p != '>' && *p != '/'; p = SkipBlanks(p + 1)) {
        if (FAttributes.size() == MaxAttributes)
            throw EFormatError("The XML holds a tag with too many attributes.");
        TXmlAttribute& attribute = FAttributes.emplace_back();
        p = SkipBlanks(ScanName(p, attribute.Name, attribute.LocalName));
        if (*p != '=' || attribute.Name.empty())
            return incomplete(p);
        FHasQualifiedAttribute |= attribute.Name.size() != attribute.LocalName.size() || attribute.Name == "xmlns";
        p = SkipBlanks(p + 1);
        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return incomplete(p);
        const char* value = p + 1;
        for (p = SkipTo(ValueStops, value); *p != quote; p = SkipTo(ValueStops, p + 1)) {
            if (*p == '\0')
                return incomplete(p);
            FValuesNeedDecoding = true;
        }
        attribute.Value = {value, p};
    }
    const bool isEmpty = *p == '/';
    if (isEmpty && *++p != '>')
        return incomplete(p);
    FIsEmptyElement = isEmpty;
    FPosition = size_t(p + 1 - FBuffer.data());
    return true;
}

void TXmlTokenizer::BindNamespaces() {
    std::erase_if(FAttributes, [this](const TXmlAttribute& attribute) {
        const bool isDefault = attribute.Name == "xmlns";
        if (!isDefault && !attribute.Name.starts_with("xmlns:"))
            return false;
        if (FBindings.size() >= MaxBindings)
            throw EFormatError("The XML declares too many namespaces.");
        const std::string_view name = *FNamespaces.emplace(attribute.Value).first;
        FBindings.push_back({std::string(isDefault ? ""sv : attribute.LocalName), name});
        if (isDefault)
            FDefaultNamespace = name;
        return true;
    });
    for (TXmlAttribute& attribute : FAttributes)
        if (attribute.Name.size() != attribute.LocalName.size())
            attribute.Namespace = ResolvePrefix(PrefixOf(attribute.Name, attribute.LocalName));
}

void TXmlTokenizer::ReadEndTag() {
    for (;;) {
        const char* p = SkipBlanks(ScanName(FBuffer.data() + FPosition + 2, FName, FLocalName));
        if (*p == '>') {
            FPosition = size_t(p + 1 - FBuffer.data());
            break;
        }
        if (p < FBuffer.data() + FEnd)
            ThrowMalformed();
        if (!Refill())
            ThrowUnclosed();
    }
    if (FOpen.empty() || FName != std::string_view(FOpenNames).substr(FOpen.back().NameOffset))
        ThrowMalformed();
    FNamespace = FName.size() == FLocalName.size() ? FDefaultNamespace : ResolvePrefix(PrefixOf(FName, FLocalName));
    CloseElement();
}

void TXmlTokenizer::CloseElement() {
    const TOpenElement element = FOpen.back();
    FOpen.pop_back();
    FOpenNames.erase(element.NameOffset);
    if (FBindings.size() != element.BindingCount) {
        FBindings.resize(element.BindingCount);
        FDefaultNamespace = ResolvePrefix({});
    }
}

bool TXmlTokenizer::NextChild(int parentDepth) {
    while (Depth() >= parentDepth) {
        const TXmlToken token = Next();
        if (token == TXmlToken::Finished)
            break;
        if (token == TXmlToken::Start && Depth() == parentDepth + 1)
            return true;
    }
    return false;
}

void TXmlTokenizer::SkipElement() {
    for (const int depth = Depth(); depth > 0 && Depth() >= depth;)
        Next();
}

std::string_view TXmlTokenizer::ReadElementText() {
    FCollectedText.clear();
    for (const int depth = Depth(); depth > 0 && Depth() >= depth;) {
        if (Next() != TXmlToken::Text)
            continue;
        if (FCollectedText.size() + FText.size() > size_t(Limits::MaxXmlToken))
            throw EFormatError("The XML holds an item that is too large.");
        FCollectedText += FText;
    }
    return FCollectedText;
}

std::optional<std::string_view> TXmlTokenizer::Attribute(std::string_view localName) const {
    for (const TXmlAttribute& attribute : FAttributes)
        if (attribute.LocalName == localName)
            return attribute.Value;
    return std::nullopt;
}

std::optional<std::string_view> TXmlTokenizer::Attribute(std::string_view namespaceName,
                                                         std::string_view localName) const {
    for (const TXmlAttribute& attribute : FAttributes)
        if (attribute.LocalName == localName && attribute.Namespace == namespaceName)
            return attribute.Value;
    return std::nullopt;
}

std::string_view TXmlTokenizer::ResolvePrefix(std::string_view prefix) const {
    for (auto binding = FBindings.rbegin(); binding != FBindings.rend(); ++binding)
        if (binding->Prefix == prefix)
            return binding->Namespace;
    return {};
}

QByteArray EscapeXml(QStringView text) {
    QString escaped = text.toString().toHtmlEscaped();
    escaped.removeIf([](QChar c) { return (c.unicode() < 0x20 && !Blanks[c.unicode()]) || c.unicode() >= 0xFFFE; });
    return escaped.replace(u'\'', QLatin1String("&apos;")).toUtf8();
}
