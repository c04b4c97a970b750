#include "richtext/docx/FontTable.h"

#include "base/XmlTokenizer.h"
#include "richtext/docx/Properties.h"
#include "richtext/docx/Vocabulary.h"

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
