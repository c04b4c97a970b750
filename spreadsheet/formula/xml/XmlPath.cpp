#include "spreadsheet/formula/xml/XmlPath.h"

#include "spreadsheet/formula/xml/XmlDocument.h"
#include "spreadsheet/formula/xml/XmlPathEvaluator.h"
#include "spreadsheet/formula/xml/XmlPathParser.h"

QStringList SelectXmlNodes(const QString& xml, const QString& path, const TXmlPathSpending& spend) {
    const XmlPath::TXmlDocument document(xml);
    const XmlPath::TExpression expression = XmlPath::Parse(path);
    return XmlPath::Select(document, expression, spend);
}
