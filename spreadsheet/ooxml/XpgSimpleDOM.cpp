#include "spreadsheet/ooxml/XpgSimpleDOM.h"

#include "base/Errors.h"
#include "base/Limits.h"

const TXpgDOMNode* TXpgDOMNode::Find(QStringView path) const {
    const TXpgDOMNode* node = this;
    for (const QStringView name : path.tokenize(u'/')) {
        const auto child = std::ranges::find(node->Items, name, &TXpgDOMNode::LocalName);
        if (child == node->Items.end())
            return nullptr;
        node = &*child;
    }
    return node;
}

QString TXpgDOMNode::GetContent(QStringView path) const {
    const TXpgDOMNode* node = Find(path);
    return node ? node->Content : QString();
}

QString TXpgDOMNode::FindValue(QStringView attribute) const {
    for (const auto& [name, value] : Attributes)
        if (name == attribute)
            return value;
    return {};
}

void TXpgSimpleDOM::LoadFromStream(TXmlTokenizer::TSource source) {
    Root = {};
    TXmlTokenizer xml(std::move(source));
    std::vector<TXpgDOMNode*> open = {&Root};
    int64_t size = 0;
    for (TXmlToken token = xml.Next(); token != TXmlToken::Finished; token = xml.Next()) {
        TXpgDOMNode& parent = *open.back();
        if (token == TXmlToken::Start) {
            size += int64_t(sizeof parent * (1 + xml.Attributes().size()));
            if (size > Limits::MaxXmlTreeSize)
                throw EFormatError("The XML holds more than can be shown.");
            open.push_back(&parent.Items.emplace_back(TXpgDOMNode{FromUtf8(xml.Name())}));
            for (const TXmlAttribute& attribute : xml.Attributes())
                open.back()->Attributes.emplace_back(FromUtf8(attribute.Name), FromUtf8(attribute.Value));
        } else if (token == TXmlToken::End) {
            parent.Content = parent.Content.trimmed();
            open.pop_back();
        } else if (parent.Items.empty()) {
            parent.Content += FromUtf8(xml.Text());
        }
    }
}
