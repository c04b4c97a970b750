#pragma once

#include "spreadsheet/formula/xml/XmlPathExpression.h"

namespace XmlPath {

/// Reads an XPath 1.0 expression. Throws EXmlPathError.
TExpression Parse(const QString& text);

} // namespace XmlPath
