#pragma once

#include "base/Bytes.h"

#include <QString>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

enum class TXmlToken { Start, End, Text, Finished };

struct TXmlAttribute {
    std::string_view Name; ///< As written, with its prefix.
    std::string_view LocalName;
    std::string_view Namespace; ///< Empty without a prefix.
    std::string_view Value;
};

/// Pulls XML apart into tags and text without building a tree, and without allocating per token.
///
/// Names, values and text are UTF-8 views with references already decoded. They stay valid until the next token is
/// pulled; namespace names stay valid, at one address each, as long as the tokenizer. `<a/>` gives a Start and an
/// End. Comments, processing instructions and the DOCTYPE are skipped, and no entity is ever defined or fetched.
/// Malformed or unclosed XML throws EFormatError.
class TXmlTokenizer {
public:
    /// Puts the next bytes into the span and returns their count; 0 at the end.
    using TSource = std::function<size_t(std::span<uint8_t>)>;

    explicit TXmlTokenizer(TSource source);

    /// `document` must outlive the tokenizer.
    explicit TXmlTokenizer(TBytes document);

    TXmlToken Next();

    /// Moves to the next Start directly inside the element that opened at `parentDepth`, passing over whatever the
    /// caller left unread of the previous child. False once that element has ended. Depth 0 finds the root.
    bool NextChild(int parentDepth);

    /// After a Start: consumes the element.
    void SkipElement();

    /// After a Start: consumes the element and returns all the text inside it.
    std::string_view ReadElementText();

    /// The number of open elements: 1 after the root's Start, 0 after its End.
    int Depth() const { return int(FOpen.size()); }

    std::string_view Name() const { return FName; }
    std::string_view LocalName() const { return FLocalName; }
    std::string_view Namespace() const { return FNamespace; }
    std::string_view Text() const { return FText; }

    /// The attributes of a Start, without the namespace declarations.
    std::span<const TXmlAttribute> Attributes() const { return FAttributes; }
    std::optional<std::string_view> Attribute(std::string_view localName) const;
    std::optional<std::string_view> Attribute(std::string_view namespaceName, std::string_view localName) const;

    /// The namespace that a prefix stands for here; empty when it is not declared.
    std::string_view ResolvePrefix(std::string_view prefix) const;

private:
    struct TOpenElement {
        size_t NameOffset;
        size_t BindingCount;
    };

    struct TBinding {
        std::string Prefix;
        std::string_view Namespace;
    };

    void Begin();
    bool Refill();
    bool Ensure(size_t count);
    std::string_view Pending() const { return {FBuffer.data() + FPosition, FEnd - FPosition}; }
    size_t Find(std::string_view wanted, size_t from);
    bool ReadText();
    bool ReadDeclaration();
    void SkipDoctype();
    void ReadStartTag();
    bool ScanStartTag();
    void BindNamespaces();
    void ReadEndTag();
    void CloseElement();

    TSource FSource;
    std::vector<char> FBuffer; ///< A NUL follows the data, so that scanning loops need no bounds check.
    size_t FPosition = 0;
    size_t FEnd = 0;
    bool FBegun = false;
    bool FSawRoot = false;
    bool FIsEmptyElement = false;
    bool FValuesNeedDecoding = false;
    bool FHasQualifiedAttribute = false;

    std::string_view FName;
    std::string_view FLocalName;
    std::string_view FNamespace;
    std::string_view FText;
    std::vector<TXmlAttribute> FAttributes;
    std::string FCollectedText;

    std::vector<TOpenElement> FOpen;
    std::string FOpenNames;
    std::vector<TBinding> FBindings;
    std::string_view FDefaultNamespace;
    std::set<std::string, std::less<>> FNamespaces;
};

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// Text as UTF-8 that is safe in XML content and in quoted values. Characters that XML forbids are dropped.
QByteArray EscapeXml(QStringView text);
