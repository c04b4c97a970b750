#pragma once

#include "spreadsheet/formula/xml/XmlPath.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace XmlPath {

enum class TNodeKind : uint8_t { Root, Element, Attribute, Text, Comment, Instruction };

/// Nodes are numbered in document order: an element, then its attributes, then its children.
struct TXmlNode {
    TNodeKind Kind = TNodeKind::Root;
    int Parent = -1;
    /// The qualified name of an element or attribute, or the target of a processing instruction.
    QString Name;
    QString Value;
    std::vector<int> Attributes;
    std::vector<int> Children;
    /// The number of the last node that lies within this one.
    int Last = 0;
};

/// An XML document read into a flat list of nodes, which XPath expressions walk.
class TXmlDocument {
public:
    /// Throws EXmlPathError for XML that is not well formed or holds no node.
    explicit TXmlDocument(const QString& xml);

    const TXmlNode& operator[](int index) const { return FNodes[size_t(index)]; }
    int Size() const { return int(FNodes.size()); }

    /// The text of a node: that of all the text nodes within an element or the root.
    QString StringValue(int index) const;

private:
    int Add(int parent, TXmlNode node);

    std::vector<TXmlNode> FNodes;
};

} // namespace XmlPath
