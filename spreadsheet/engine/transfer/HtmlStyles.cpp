#include "spreadsheet/engine/transfer/HtmlStyles.h"

#include "spreadsheet/engine/text/FormattedText.h"
#include "spreadsheet/model/styles/StyleSheet.h"

namespace {

// In the order of the enumerations.
constexpr std::array BorderLines = {
    "",           ".5pt solid", "1pt solid",   ".5pt dashed", ".5pt dotted", "1.5pt solid", "1.5pt double",
    ".5pt solid", "1pt dashed", ".5pt dashed", "1pt dashed",  ".5pt dotted", "1pt dotted",  ".5pt dashed"};
constexpr std::array TextAligns = {"", "left", "center", "right", "", "justify", "center", "center"};
constexpr std::array VerticalAligns = {"top", "middle", "", "top", "middle"};
constexpr std::array Scripts = {"", "super", "sub"};

/// Nothing for a literal that has no value.
template <size_t Size, typename TEnum>
QString Declaration(const char* property, const std::array<const char*, Size>& values, TEnum literal) {
    const bool given = size_t(literal) < Size && *values[size_t(literal)];
    return given ? QString::asprintf("%s:%s", property, values[size_t(literal)]) : QString();
}

QString FontAsCSS(const TXc12Font& font, const TXc12Palette& palette) {
    // The name comes from the file: it keeps nothing that could end the rule or the style element.
    QString name = font.Name;
    name.removeIf([](QChar c) { return !c.isLetterOrNumber() && !QStringView(u" -_.").contains(c); });
    QString css = "font-family:'" + name + "';" +
                  QString::asprintf("font-size:%.1fpt;color:#%.6x;", font.Size, palette.Xc12ColorToRRGGBB(font.Color));
    css += font.Style.Has(xfsBold) ? "font-weight:bold;" : "";
    css += font.Style.Has(xfsItalic) ? "font-style:italic;" : "";
    return css;
}

QString XFAsCSS(const TXc12XF& xf, const TXc12DataStyleSheet& styles) {
    const TXc12Font& font = styles.Fonts[xf.Font];
    const TXc12Fill& fill = styles.Fills[xf.Fill];
    QString css = xf.Font != 0 ? FontAsCSS(font, styles.Palette) : QString();
    css += BordersAsCSS(styles.Borders[xf.Border], styles.Palette);
    if (fill.PatternType != efpNone && !fill.FgColor.IsAutomatic())
        css += QString::asprintf("background: #%.6X;", styles.Palette.Xc12ColorToRRGGBB(fill.FgColor));
    const QString vertical = font.SubSuperscript != xssNone
                                 ? Declaration("vertical-align", Scripts, font.SubSuperscript)
                                 : Declaration("vertical-align", VerticalAligns, xf.Alignment.VertAlignment);
    for (const QString& declaration : {Declaration("text-align", TextAligns, xf.Alignment.HorizAlignment), vertical})
        if (!declaration.isEmpty())
            css += u' ' + declaration + u';';
    return css;
}

} // namespace

QString XFSelector(int xf) {
    return QStringLiteral("xf%1").arg(xf + 1);
}

QString BordersAsCSS(const TXc12Border& border, const TXc12Palette& palette) {
    QString css;
    for (const auto& [property, side] : {std::pair("border-top", border.Top),
                                         {"border-right", border.Right},
                                         {"border-bottom", border.Bottom},
                                         {"border-left", border.Left}}) {
        if (const QString line = Declaration(property, BorderLines, side.Style); !line.isEmpty())
            css +=
                line + (side.Color.IsAutomatic() ? QStringLiteral(" windowtext;")
                                                 : QString::asprintf(" #%.6X;", palette.Xc12ColorToRRGGBB(side.Color)));
    }
    return css;
}

QStringList StyleSheetAsCSS(const TXc12DataStyleSheet& styles) {
    QStringList rules = {"tr {height:11pt;}",
                         "td {padding-top:1px;padding-right:1px;padding-left:1px;white-space:nowrap;" +
                             FontAsCSS(styles.Fonts[0], styles.Palette) + u'}'};
    for (int font = 0; font < styles.Fonts.Count(); ++font)
        rules << u'.' + TXLSFormattedText::CSSSelector(font) + " {" + FontAsCSS(styles.Fonts[font], styles.Palette) +
                     u'}';
    for (int xf = 0; xf < styles.XFs.Count(); ++xf)
        rules << u'.' + XFSelector(xf) + " {" + XFAsCSS(styles.XFs[xf], styles) + u'}';
    return rules;
}
