#include "richtext/docx/FontTable.h"

#include "base/XmlTokenizer.h"
#include "richtext/docx/Properties.h"
#include "richtext/docx/Vocabulary.h"
#include "richtext/docx/WriterElements.h"

#include <array>

void ReadFontTable(const TPackagePart& document, std::map<QString, TFontFacts>& fonts) {
    const std::optional<TPackagePart> part = document.ByType("fontTable");
    if (!part)
        return;
    TDocXMLEngine engine;
    engine.LoadFromStream(AsBytes(part->Content()));
    for (const auto& font : engine.RootItem().Items) {
        if (font->LocalName() != "font" || !font->Attribute("name"))
            continue;
        TFontFacts facts;
        facts.Alternative = FromUtf8(TextOf((*font)["altName"]));
        facts.Family = Docx::ValueOf(Docx::FontFamilies, (*font)["family"].Attribute("val"));
        facts.Pitch = Docx::ValueOf(Docx::FontPitches, (*font)["pitch"].Attribute("val"));
        bool isNumber = false;
        if (const int charset = FromUtf8(TextOf((*font)["charset"])).toInt(&isNumber, 16);
            isNumber && charset >= 0 && charset <= 0xFF)
            facts.Charset = charset;
        constexpr qsizetype PanoseSize = 10;
        if (QByteArray panose = QByteArray::fromHex(ToByteArray(AsBytes(TextOf((*font)["panose1"]))));
            panose.size() == PanoseSize)
            facts.Panose = std::move(panose);
        if (const TDocXMLItem& signature = (*font)["sig"]) {
            std::array<uint32_t, 6> fields = {};
            for (size_t i = 0; i < fields.size(); ++i)
                fields[i] = FromUtf8(TextOf(signature, Docx::SignatureFields[i])).toUInt(nullptr, 16);
            facts.Signature = fields;
        }
        fonts.try_emplace(FromUtf8(TextOf(*font, "name")), std::move(facts));
    }
}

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
