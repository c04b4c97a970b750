#pragma once

#include "spreadsheet/formula/xml/XmlDocument.h"
#include "spreadsheet/formula/xml/XmlPathExpression.h"

#include <QStringList>

namespace XmlPath {

/// The string values, in document order, of the nodes that the expression selects from the document's root. Throws
/// EXmlPathError where the expression does not give a node-set.
QStringList Select(const TXmlDocument& document, const TExpression& expression, const TXmlPathSpending& spend);

} // namespace XmlPath
