#include "spreadsheet/formula/xml/XmlDocument.h"

#include <QXmlStreamReader>

namespace XmlPath {

TXmlDocument::TXmlDocument(const QString& xml) {
    FNodes.push_back({});
    std::vector<int> open = {0};
    QXmlStreamReader reader(xml);
    // The pieces of one text (entities and CDATA sections break it) are gathered before it becomes a node.
    QString text;
    bool isBlank = true;
    const auto endText = [&] {
        if (!isBlank)
            Add(open.back(), {TNodeKind::Text, open.back(), {}, text});
        text.clear();
        isBlank = true;
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Characters) {
            text += reader.text();
            isBlank = isBlank && reader.isWhitespace() && !reader.isCDATA();
            continue;
        }
        endText();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            const int element = Add(open.back(), {TNodeKind::Element, open.back(), reader.qualifiedName().toString()});
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                const int index = int(FNodes.size());
                FNodes.push_back({TNodeKind::Attribute, element, attribute.qualifiedName().toString(),
                                  attribute.value().toString()});
                FNodes.back().Last = index;
                FNodes[size_t(element)].Attributes.push_back(index);
            }
            open.push_back(element);
            break;
        }
        case QXmlStreamReader::EndElement:
            FNodes[size_t(open.back())].Last = int(FNodes.size()) - 1;
            open.pop_back();
            break;
        case QXmlStreamReader::Comment:
            Add(open.back(), {TNodeKind::Comment, open.back(), {}, reader.text().toString()});
            break;
        case QXmlStreamReader::ProcessingInstruction:
            Add(open.back(), {TNodeKind::Instruction, open.back(), reader.processingInstructionTarget().toString(),
                              reader.processingInstructionData().toString()});
            break;
        default:
            break;
        }
    }
    if (reader.hasError() || FNodes.size() == 1)
        throw EXmlPathError{};
    FNodes[0].Last = int(FNodes.size()) - 1;
}

QString TXmlDocument::StringValue(int index) const {
    const TXmlNode& node = FNodes[size_t(index)];
    if (node.Kind != TNodeKind::Root && node.Kind != TNodeKind::Element)
        return node.Value;
    QString text;
    for (int i = index + 1; i <= node.Last; ++i)
        if (FNodes[size_t(i)].Kind == TNodeKind::Text)
            text += FNodes[size_t(i)].Value;
    return text;
}

int TXmlDocument::Add(int parent, TXmlNode node) {
    const int index = int(FNodes.size());
    node.Last = index;
    FNodes.push_back(std::move(node));
    FNodes[size_t(parent)].Children.push_back(index);
    return index;
}

} // namespace XmlPath
