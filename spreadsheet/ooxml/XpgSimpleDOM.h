#pragma once

#include "base/XmlTokenizer.h"

/// An element of a small XML tree, for parts that no schema class describes.
struct TXpgDOMNode {
    QString QName;   ///< As it is written, with its prefix.
    QString Content; ///< The text before its first child, trimmed.
    std::vector<std::pair<QString, QString>> Attributes;
    std::vector<TXpgDOMNode> Items;

    /// The name without its prefix, which a writer is free to choose.
    QStringView LocalName() const { return QStringView(QName).mid(QName.lastIndexOf(u':') + 1); }

    /// Follows a path of local names, such as "ClientData/Anchor", through the first child that has each. Null when
    /// it leads nowhere.
    const TXpgDOMNode* Find(QStringView path) const;

    // Empty when there is no such node or attribute.
    QString GetContent(QStringView path) const;
    QString FindValue(QStringView attribute) const;
};

/// A whole XML document as a tree.
struct TXpgSimpleDOM {
    /// Its one child is the document's root.
    TXpgDOMNode Root;

    /// Malformed or oversized XML throws EFormatError and leaves the tree as far as it was built.
    void LoadFromStream(TXmlTokenizer::TSource source);
};
