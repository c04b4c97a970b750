#include "richtext/docx/Styles.h"

#include "base/Limits.h"
#include "base/XmlTokenizer.h"
#include "richtext/OptionalPart.h"
#include "richtext/docx/Vocabulary.h"
#include "richtext/model/Picture.h"

namespace {

template <class TKey> const TDocXMLItem* Find(const std::map<TKey, const TDocXMLItem*>& items, TKey key) {
    const auto found = items.find(key);
    return found == items.end() ? nullptr : found->second;
}

/// In a label, "%1" is the number of the first level.
QString PatternOf(std::string_view text) {
    QString pattern = FromUtf8(text);
    for (int level = 0; level < ListLevelCount; ++level)
        pattern.replace(u'%' + QString::number(level + 1), QChar(level));
    return pattern;
}

int LevelOf(const TDocXMLItem& item, std::string_view attribute, int fallback = 0) {
    return std::clamp(NumberOf(item, attribute, fallback), 0, ListLevelCount - 1);
}

} // namespace

TDocxStyles::TDocxStyles(const TPackagePart& document) {
    TDocXMLEngine theme;
    LoadRelatedPart(document, "theme", theme);
    const TDocXMLItem& fonts = theme.RootItem()["themeElements"]["fontScheme"];
    FTheme = {FromUtf8(TextOf(fonts["majorFont"]["latin"], "typeface")),
              FromUtf8(TextOf(fonts["minorFont"]["latin"], "typeface")),
              FromUtf8(TextOf(fonts["majorFont"]["cs"], "typeface")),
              FromUtf8(TextOf(fonts["minorFont"]["cs"], "typeface"))};
    FThemeColors = ThemeColorsOf(theme.RootItem());
    TDocXMLEngine fontTable;
    LoadRelatedPart(document, "fontTable", fontTable);
    for (const auto& font : fontTable.RootItem().Items) {
        const std::string_view family = TextOf((*font)["family"]);
        TFontFallback fallback = {FromUtf8(TextOf((*font)["altName"])),
                                  family == "roman"        ? TFontFamily::Roman
                                  : family == "swiss"      ? TFontFamily::Swiss
                                  : family == "modern"     ? TFontFamily::Modern
                                  : family == "script"     ? TFontFamily::Script
                                  : family == "decorative" ? TFontFamily::Decorative
                                                           : TFontFamily::Unknown,
                                  TextOf((*font)["pitch"]) == "fixed"};
        if (IsEastAsianCharset(FromUtf8(TextOf((*font)["charset"])).toInt(nullptr, 16)))
            fallback = {fallback.Alternative};
        if (font->LocalName() == "font")
            FTheme.Fallbacks.try_emplace(FromUtf8(TextOf(*font, "name")), fallback);
    }

    FStylesPart.OnTag = [](const TDocXMLItem& item) { return item.LocalName() != "latentStyles"; };
    LoadRelatedPart(document, "styles", FStylesPart);
    for (const auto& style : FStylesPart.RootItem().Items) {
        if (const std::string_view id = TextOf(*style, "styleId"); !id.empty())
            FStyles[id] = style.get();
        if (TextOf(*style, "default") == "1" || TextOf(*style, "default") == "true")
            FDefaultStyles[TextOf(*style, "type")] = style.get();
    }

    // Word 2013 and later (compatibility mode 15) measure w:tblInd to the table's border, older ones to its text.
    TDocXMLEngine settings;
    LoadRelatedPart(document, "settings", settings);
    for (const auto& setting : settings.RootItem()["compat"].Items)
        if (TextOf(*setting, "name") == "compatibilityMode")
            FIndentsToTableBorder = NumberOf(*setting, "val") >= 15;

    LoadRelatedPart(document, "numbering", FNumberingPart);
    for (const auto& item : FNumberingPart.RootItem().Items) {
        if (item->LocalName() == "num")
            FNumberElements[NumberOf(*item, "numId")] = item.get();
        else if (item->LocalName() == "abstractNum")
            FAbstractElements[NumberOf(*item, "abstractNumId")] = item.get();
    }
    ReadPictureBullets(document);
}

void TDocxStyles::ReadPictureBullets(const TPackagePart& document) {
    ReadOptionalPart([&] {
        const std::optional<TPackagePart> numbering = document.ByType("numbering");
        if (!numbering)
            return;
        // Word writes the picture as a VML shape in a w:pict, later writers as a w:drawing.
        for (const auto& item : FNumberingPart.RootItem().Items) {
            if (item->LocalName() != "numPicBullet")
                continue;
            const TDocXMLItem& shape = item->Descendant("imagedata");
            const TDocXMLItem& blip = shape ? shape : item->Descendant("blip");
            const std::optional<TPackagePart> part =
                numbering->ById(blip.Attribute("embed").value_or(TextOf(blip, "id")));
            if (!part)
                continue;
            ReadOptionalPart([&] {
                FPictureBullets[NumberOf(*item, "numPicBulletId")] = std::make_shared<TStoryPicture>(part->Content());
            });
        }
    });
}

const TStyleLayers& TDocxStyles::Chain(std::string_view id, std::string_view type) {
    const TDocXMLItem* style = FStyles.contains(id) ? FStyles[id] : Find(FDefaultStyles, type);
    TStyleLayers& chain = FChains[style];
    if (chain.empty())
        for (; style && chain.size() < Limits::MaxNesting; style = Find(FStyles, TextOf((*style)["basedOn"])))
            chain.insert(chain.begin(), style);
    return chain;
}

TCharStyle TDocxStyles::Format(TParagraph& paragraph, const TDocXMLItem& properties, const TStyleLayers& table) {
    TParaStyle& style = paragraph.Style;
    // Word controls widows where no style and no paragraph says otherwise.
    style.WidowControl = true;
    TCharStyle runStyle;
    int listId = 0;
    const auto apply = [&](const TDocXMLItem& paragraphProperties) {
        if (const TDocXMLItem& list = paragraphProperties["numPr"]) {
            listId = NumberOf(list["numId"], "val", listId);
            ApplyNumbering(listId, LevelOf(list["ilvl"], "val", style.ListLevel), style);
        }
        ApplyParagraphProperties(paragraphProperties, style);
    };
    const TDocXMLItem& defaults = FStylesPart.RootItem()["docDefaults"];
    const TStyleLayers& chain = Chain(TextOf(properties["pStyle"]), "paragraph");
    const TStyleLayers documentLayers = {&defaults["pPrDefault"], &defaults["rPrDefault"]};
    for (const TStyleLayers* layers : {&documentLayers, &table, &chain}) {
        for (const TDocXMLItem* layer : *layers) {
            apply((*layer)["pPr"]);
            ApplyRunProperties((*layer)["rPr"], FTheme, runStyle);
        }
    }
    apply(properties);
    style.NamedStyle = qHash(&chain);
    paragraph.MarkStyle = RunStyle(runStyle, properties["rPr"]);
    // Indents in characters count them in the size of the paragraph's mark, as Word does.
    style.ApplyUnits(paragraph.MarkStyle.HalfPoints * (TwipsPerPoint / 2.0));
    paragraph.StyleLook = runStyle;
    return runStyle;
}

TCharStyle TDocxStyles::RunStyle(TCharStyle style, const TDocXMLItem& properties) {
    if (const TDocXMLItem& named = properties["rStyle"])
        for (const TDocXMLItem* layer : Chain(TextOf(named), "character"))
            ApplyRunProperties((*layer)["rPr"], FTheme, style);
    ApplyRunProperties(properties, FTheme, style);
    return style;
}

void TDocxStyles::ApplyNumbering(int id, int level, TParaStyle& style) {
    const TNumbering& numbering = Numbering(id);
    // Leaving the list of a style leaves its indents too.
    if (style.List && !numbering.List) {
        style.LeftIndent = style.FirstIndent = 0;
        style.Units.Left = style.Units.First = 0;
    }
    style.List = numbering.List;
    style.ListLevel = level;
    if (const TDocXMLItem* element = numbering.Levels[level])
        ApplyParagraphProperties((*element)["pPr"], style);
}

void TDocxStyles::ReadLevel(const TDocXMLItem& element, TNumbering& numbering, TStoryList& list) const {
    const int index = LevelOf(element, "ilvl");
    numbering.Levels[index] = &element;
    TCharStyle label;
    ApplyRunProperties(element["rPr"], FTheme, label);
    TListLevel& level = list.Levels[index];
    level.Format = Docx::ValueOf(Docx::NumberFormats, TextOf(element.Descendant("numFmt")));
    level.Start = NumberOf(element["start"]);
    level.TabFollows = element["suff"].Attribute("val").value_or("tab") == "tab";
    level.SetPattern(PatternOf(TextOf(element["lvlText"])), label.Font);
    TCharStyle other = TListLevel::OtherStyle();
    ApplyRunProperties(element["rPr"], FTheme, other);
    level.SetLook(label, other);
    if (const TDocXMLItem& picture = element["lvlPicBulletId"]; picture && level.Format == TNumberFormat::Bullet)
        if (const auto found = FPictureBullets.find(NumberOf(picture)); found != FPictureBullets.end())
            level.Picture = found->second;
    const std::string_view alignment = TextOf(element["lvlJc"]);
    level.Alignment = alignment == "center"                        ? TLabelAlignment::Center
                      : alignment == "right" || alignment == "end" ? TLabelAlignment::Right
                                                                   : TLabelAlignment::Left;
}

const TDocxStyles::TNumbering& TDocxStyles::AbstractNumbering(int id) {
    const auto [place, isNew] = FAbstractNumberings.try_emplace(id);
    const TDocXMLItem* element = Find(FAbstractElements, id);
    if (!isNew || !element)
        return place->second;
    // The levels may lie in the definition that a numbering style uses.
    if (const TDocXMLItem* style = Find(FStyles, TextOf((*element)["numStyleLink"])))
        if (const TDocXMLItem* number = Find(FNumberElements, NumberOf((*style)["pPr"]["numPr"]["numId"])))
            if (const TDocXMLItem* linked = Find(FAbstractElements, NumberOf((*number)["abstractNumId"])))
                element = linked;
    const auto list = std::make_shared<TStoryList>();
    for (const auto& item : element->Items)
        if (item->LocalName() == "lvl")
            ReadLevel(*item, place->second, *list);
    place->second.List = list;
    return place->second;
}

const TDocxStyles::TNumbering& TDocxStyles::Numbering(int id) {
    const auto [place, isNew] = FNumberings.try_emplace(id);
    TNumbering& numbering = place->second;
    const TDocXMLItem* element = Find(FNumberElements, id);
    if (!isNew || !element || id == 0)
        return numbering;
    // Without overrides a list goes on counting where another of the same definition stopped.
    numbering = AbstractNumbering(NumberOf((*element)["abstractNumId"]));
    if (!numbering.List || !(element->Descendant("lvl") || element->Descendant("startOverride")))
        return numbering;
    const auto list = std::make_shared<TStoryList>(*numbering.List);
    for (const auto& change : element->Items) {
        if (const TDocXMLItem& level = (*change)["lvl"])
            ReadLevel(level, numbering, *list);
        if (const TDocXMLItem& start = (*change)["startOverride"])
            list->Levels[LevelOf(*change, "ilvl")].Start = NumberOf(start);
    }
    numbering.List = list;
    return numbering;
}
