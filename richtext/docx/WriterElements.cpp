#include "richtext/docx/WriterElements.h"

#include "base/XmlTokenizer.h"
#include "richtext/docx/Vocabulary.h"

namespace Docx {

QByteArray Element(std::string_view name, std::initializer_list<TAttribute> attributes, const QByteArray& content) {
    const QByteArray tag = "w:" + ToByteArray(AsBytes(name));
    QByteArray xml = '<' + tag;
    for (const TAttribute& attribute : attributes)
        xml += attribute.Text;
    return content.isEmpty() ? xml + "/>" : xml + '>' + content + "</" + tag + '>';
}

QByteArray Hex(const QColor& color) {
    return color.isValid() ? color.name().mid(1).toUpper().toLatin1() : "auto";
}

QByteArray Shading(const QColor& color) {
    return color.isValid() ? Element("shd", {{"val", "clear"}, {"color", "auto"}, {"fill", Hex(color)}}) : QByteArray();
}

QByteArray Border(int side, const TStoryBorder& border) {
    if (border.Width <= 0)
        return {};
    return Element(
        Sides[side],
        {{"val", NameOf(BorderStyles, border.Style)}, {"sz", border.Eighths()}, {"color", Hex(border.Color)}});
}

QByteArray Width(std::string_view name, int twips) {
    return Element(name, {{"w", twips}, {"type", "dxa"}});
}

QByteArray RunProperties(const TCharStyle& style) {
    const QByteArray font = EscapeXml(style.Font);
    QByteArray xml = Element("rFonts", {{"ascii", font}, {"hAnsi", font}, {"cs", font}});
    for (const auto& [name, flag] : Switches)
        if (style.*flag)
            xml += Element(name);
    if (style.Color.isValid())
        xml += Value("color", Hex(style.Color));
    if (style.Spacing != 0)
        xml += Value("spacing", style.Spacing);
    if (style.Scale != 100)
        xml += Value("w", style.Scale);
    if (style.KernsFrom > 0)
        xml += Value("kern", style.KernsFrom);
    // In half-points.
    if (const int raise = std::clamp(style.Raise, -MaxRaise, MaxRaise) / 10)
        xml += Value("position", raise);
    xml += Value("sz", style.HalfPoints) + Value("szCs", style.HalfPoints);
    if (style.Underline)
        xml += Value("u", "single");
    xml += Shading(style.Background);
    if (style.Script != TScript::Normal)
        xml += Value("vertAlign", NameOf(Scripts, style.Script));
    return Element("rPr", {}, xml);
}

QByteArray RunText(QStringView text) {
    QByteArray xml;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool isEnd = i == text.size();
        if (!isEnd && text[i] != u'\t' && text[i] != LineBreak && text[i] != PageBreak)
            continue;
        if (i > start)
            xml += "<w:t xml:space=\"preserve\">" + EscapeXml(text.sliced(start, i - start)) + "</w:t>";
        if (!isEnd)
            xml += text[i] == PageBreak ? Element("br", {{"type", "page"}}) : Element(text[i] == u'\t' ? "tab" : "br");
        start = i + 1;
    }
    return xml;
}

} // namespace Docx
