#include "richtext/document/LineMetrics.h"

#include "richtext/document/RichDocument.h"
#include "richtext/document/TextFormats.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QtEndian>
#include <cmath>
#include <map>

namespace {

constexpr double PointsPerInch = 72;

int16_t Signed16(const QByteArray& table, int offset) {
    return qFromBigEndian<qint16>(table.constData() + offset);
}

uint16_t Unsigned16(const QByteArray& table, int offset) {
    return qFromBigEndian<quint16>(table.constData() + offset);
}

/// Qt lays a line out as high as its font's ascent, descent and leading together, rounded up to whole units of the
/// layout, and then applies the paragraph's line height; in twips.
double LayoutLineTwips(const QFont& font) {
    const QFontMetricsF metrics(font, TRichDocument::LayoutDevice());
    return std::ceil(metrics.ascent() + metrics.descent() + metrics.leading()) * TRichDocument::TwipsPerLayoutUnit;
}

struct TFontLines {
    double Single = 0; ///< In twips.
    double Layout = 0; ///< In twips.
};

const TFontLines& LinesOf(const TCharStyle& style) {
    static std::map<std::tuple<QString, int, bool, bool>, TFontLines> known;
    TFontLines& lines = known[{style.Font, style.HalfPoints, style.Bold, style.Italic}];
    if (lines.Layout <= 0) {
        const QFont font = LayoutFont(style);
        lines.Single = SingleLineEm(font) * font.pointSizeF() * TwipsPerPoint;
        lines.Layout = LayoutLineTwips(font);
    }
    return lines;
}

} // namespace

QFont LayoutFont(const TCharStyle& style) {
    QFont font = ToFormat(style).font();
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double SingleLineEm(const QFont& font) {
    // OpenType's tables: the units per em at 18 of 'head', the ascender, descender and line gap at 4, 6 and 8 of
    // 'hhea', and usWinAscent and usWinDescent at 74 and 76 of 'OS/2'.
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray head = raw.fontTable("head");
    const QByteArray hhea = raw.fontTable("hhea");
    const QByteArray os2 = raw.fontTable("OS/2");
    const int unitsPerEm = head.size() >= 20 ? Unsigned16(head, 18) : 0;
    if (unitsPerEm > 0 && hhea.size() >= 10) {
        const int headerHeight = Signed16(hhea, 4) - Signed16(hhea, 6) + Signed16(hhea, 8);
        int height = headerHeight;
        if (os2.size() >= 78 && Unsigned16(os2, 74) + Unsigned16(os2, 76) > 0) {
            const int windowsHeight = Unsigned16(os2, 74) + Unsigned16(os2, 76);
            height = windowsHeight + std::max(headerHeight - windowsHeight, 0);
        }
        if (height > 0)
            return double(height) / unitsPerEm;
    }
    const QFontMetricsF metrics(font);
    const double pixels = font.pointSizeF() * metrics.fontDpi() / PointsPerInch;
    return pixels > 0 ? (metrics.ascent() + metrics.descent() + metrics.leading()) / pixels : 1;
}

TLineHeight TLineHeight::Of(const TParaStyle& style, const TCharStyle& font, int linePitch) {
    const TFontLines& lines = LinesOf(font);
    if (linePitch > 0) {
        // A little leeway, so that a line that fills its grid line to the twip does not take two.
        constexpr double Leeway = 0.5;
        const double single = std::max(std::ceil((lines.Single - Leeway) / linePitch), 1.0) * linePitch;
        return {true, style.LineRule == TLineRule::AtLeast ? std::max(single, double(style.LineSpacing))
                                                           : single * style.LineSpacing / SingleLineSpacing};
    }
    if (style.LineRule == TLineRule::AtLeast)
        return {true, std::max(lines.Single, double(style.LineSpacing))};
    return {false, lines.Single / lines.Layout * style.LineSpacing / SingleLineSpacing};
}
