#include "richtext/docx/FontTable.h"

#include "base/XmlTokenizer.h"
#include "richtext/docx/Vocabulary.h"
#include "richtext/docx/WriterElements.h"

namespace Docx {

QByteArray FontTable(const std::map<QString, TFontFacts>& table, const std::map<QString, TFontFallback>& fallbacks,
                     const std::vector<std::shared_ptr<const TStoryList>>& lists) {
    std::map<QString, TFontFacts> fonts = table;
    for (const auto& [font, fallback] : fallbacks)
        // As the binary format keeps it: a font of no known family has the default pitch.
        fonts.try_emplace(font, TFontFacts{fallback.Alternative, fallback.Family,
                                           fallback.IsFixedPitch                     ? TFontPitch::Fixed
                                           : fallback.Family == TFontFamily::Unknown ? TFontPitch::Default
                                                                                     : TFontPitch::Variable});
    for (const auto& list : lists)
        for (const TListLevel& level : list->Levels)
            if (level.Look.Font)
                fonts.try_emplace(*level.Look.Font);
    QByteArray xml;
    for (const auto& [font, facts] : fonts) {
        // In the order that the schema demands.
        QByteArray content;
        if (!facts.Alternative.isEmpty())
            content += Value("altName", EscapeXml(facts.Alternative));
        if (!facts.Panose.isEmpty())
            content += Value("panose1", facts.Panose.toHex().toUpper());
        if (facts.Charset >= 0)
            content += Value("charset", QByteArray::number(facts.Charset, 16).rightJustified(2, '0').toUpper());
        content += Value("family", NameOf(Docx::FontFamilies, facts.Family));
        content += Value("pitch", NameOf(FontPitches, facts.Pitch));
        if (facts.Signature) {
            QByteArray signature = "<w:sig";
            for (size_t i = 0; i < facts.Signature->size(); ++i)
                signature += " w:" + QByteArray(SignatureFields[i].data()) + "=\"" +
                             QByteArray::number((*facts.Signature)[i], 16).rightJustified(8, '0').toUpper() + '"';
            content += signature + "/>";
        }
        xml += Element("font", {{"name", EscapeXml(font)}}, content);
    }
    return xml;
}

} // namespace Docx
