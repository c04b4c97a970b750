#pragma once

#include <QStringList>
#include <functional>

/// XML that is not well formed, or an XPath expression that is not one or does not give nodes.
struct EXmlPathError {};

/// Counts work, in nodes visited; it may throw to end an evaluation that costs too much.
using TXmlPathSpending = std::function<void(int64_t nodes)>;

/// The string values, in document order, of the nodes that an XPath 1.0 expression selects in an XML document. The
/// expression must give a node-set. Text that is only white space between elements is not a node, as in documents
/// read without preserving it. Throws EXmlPathError.
QStringList SelectXmlNodes(const QString& xml, const QString& path, const TXmlPathSpending& spend);
