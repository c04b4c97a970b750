#pragma once

#include "base/Bytes.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TXmlTokenizer;

/// An element of an XML document. Its text and attribute values have their references decoded.
struct TDocXMLItem {
    std::string TagName; ///< With its prefix.
    std::string Value;   ///< UTF-8: the text before the first child.
    std::string Tail;    ///< UTF-8: the text between this element and what follows it in its parent.
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::vector<std::unique_ptr<TDocXMLItem>> Items;
    TDocXMLItem* ParentItem = nullptr;
    int Level = 0;

    /// The name without its prefix.
    std::string_view LocalName() const;

    /// All the text inside the element.
    QString GetTagValue() const;

    /// The first of this element and its descendants that has the name; null when there is none.
    const TDocXMLItem* GetChild(std::string_view tagName) const;

    /// The text of GetChild; empty when there is none.
    QString ChildValue(std::string_view tagName) const;

    // These look names up without their prefixes. A missing child is an empty element, so calls can be chained.
    const TDocXMLItem& operator[](std::string_view localName) const;
    const TDocXMLItem& Descendant(std::string_view localName) const;
    std::optional<std::string_view> Attribute(std::string_view localName) const;

    /// False for the element that stands in for a missing one.
    explicit operator bool() const { return !TagName.empty(); }
};

/// Builds the tree of an XML document, which its user can thin out as it grows.
class TDocXMLEngine {
public:
    /// What is to become of an element that has just closed.
    enum class TAfterTag { Keep, Free, Cancel };

    /// Unless the engine IsStrict, faults are mended where that is possible, and else end the tree.
    void LoadFromStream(TBytes xml);
    void LoadFromFile(const QString& fileName);

    const TDocXMLItem& RootItem() const { return FRootItem; }

    /// Like GetChild from `root`, or from the root item if that is null, without regard to letter case.
    const TDocXMLItem* GetItemByTag(const TDocXMLItem* root, std::string_view tagName) const;

    // Each takes a name, and the slash beside it, off a path such as "a/b/c".
    static QString GetFirstTagName(QString& path);
    static QString GetLastTagName(QString& path);

    /// Malformed XML then throws EFormatError.
    bool IsStrict = false;

    /// Sees each element below the root as it opens. False skips it with all its content.
    std::function<bool(const TDocXMLItem& item)> OnTag;
    std::function<TAfterTag(const TDocXMLItem& item)> OnAfterTag;

private:
    void Parse(TBytes xml);
    TDocXMLItem* Open(TXmlTokenizer& in, TDocXMLItem* parent);

    TDocXMLItem FRootItem;
    int64_t FItemCount = 0;
};
