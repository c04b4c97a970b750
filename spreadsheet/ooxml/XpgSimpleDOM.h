#pragma once

#include "base/XmlTokenizer.h"

#include <QStringList>

class QIODevice;
#include <memory>

/// An attribute, with its name as it is written.
struct TXpgDOMAttribute {
    QString Name;
    QString Value;
};

/// The attributes of an element, in document order. Names are compared exactly.
struct TXpgDOMAttributes : std::vector<TXpgDOMAttribute> {
    /// Null when there is none.
    const TXpgDOMAttribute* Find(QStringView name) const;

    // A missing attribute is empty or false.
    QString FindValue(QStringView name) const;
    bool FindValueBool(QStringView name) const;

    /// Text that is no number gives 0.
    int FindValueIntDef(QStringView name, int absent) const;

    /// Sets an attribute, which is appended when it is missing.
    void Update(const QString& name, const QString& value);
};

/// An element of a small XML tree, for parts that no schema class describes.
///
/// A path is a list of names such as "x:ClientData/x:Anchor". Searches ignore the prefixes, which a writer is free
/// to choose. A node keeps its address for as long as it lives.
class TXpgDOMNode {
public:
    explicit TXpgDOMNode(const QString& qName) : QName(qName) {}
    Q_DISABLE_COPY_MOVE(TXpgDOMNode)

    QString QName;   ///< As it is written, with its prefix.
    QString Content; ///< The text before its first child.
    TXpgDOMAttributes Attributes;

    /// Null for a root and for a node that is detached.
    TXpgDOMNode* Parent() const { return FParent; }
    const std::vector<std::unique_ptr<TXpgDOMNode>>& Items() const { return FChilds; }
    bool IsNamed(QStringView name) const;

    /// Follows a path through the first child that has each name. A dead end gives null, or throws EFormatError when
    /// the node is `required`.
    TXpgDOMNode* Find(QStringView path, bool required = false) const;

    /// The child with the earliest of these names.
    TXpgDOMNode* Find(const QStringList& names, bool required = false) const;

    /// Follows a path along all branches.
    std::vector<TXpgDOMNode*> FindAll(QStringView path) const;
    TXpgDOMNode* FindChildWithAttrValue(QStringView attribute, QStringView value) const;

    /// Empty when the path leads nowhere.
    QString GetContent(QStringView path) const;

    // The content as a value; 0 or false when it is none. A date counts days from 1899-12-30.
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    double AsDateTime() const;
    void SetAsFloat(double value);
    void SetAsDateTime(double value);

    TXpgDOMNode& AddChild(const QString& qName, const QString& content = {});

    /// Appends a node that was detached.
    TXpgDOMNode& Insert(std::unique_ptr<TXpgDOMNode> node);
    std::unique_ptr<TXpgDOMNode> Detach(int index);

    /// Returns whether there was such a child.
    bool DeleteChildFirst(QStringView name);

    /// Returns how many there were.
    int DeleteChildAll(QStringView name);
    void Clear() { FChilds.clear(); }

private:
    int IndexOf(QStringView name) const;

    TXpgDOMNode* FParent = nullptr;
    std::vector<std::unique_ptr<TXpgDOMNode>> FChilds;
};

/// A whole XML document as a tree.
struct TXpgSimpleDOM {
    /// Its one child is the document's root.
    TXpgDOMNode Root{QStringLiteral("__ROOT__")};

    /// Whether texts keep the blanks around them.
    bool PreserveSpaces = false;

    /// The namespace of each prefix that the names use, the empty prefix for the default, as loading found them.
    /// Saving declares them all on the root.
    std::map<QString, QString> Namespaces;

    bool Empty() const { return Root.Items().empty(); }

    // Malformed or oversized XML throws EFormatError and leaves the tree as far as it was built.
    void LoadFromStream(TXmlTokenizer xml);
    void LoadFromString(const QByteArray& xml) { LoadFromStream(TXmlTokenizer(AsBytes(xml))); }

    /// Writes the root with an XML declaration: names and attributes as they stand, namespace declarations included.
    void SaveToStream(QIODevice& stream) const;
    QByteArray SaveToString() const;
};
