#include "richtext/document/LineMetrics.h"

#include "richtext/document/RichDocument.h"
#include "richtext/document/TextFormats.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QtEndian>
#include <cmath>
#include <map>
#include <optional>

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

namespace {

/// Above the baseline, below it, and the gap that leads beyond them, as shares of the font's size.
struct TLineEms {
    double Ascent = 0;
    double Descent = 0;
    double Gap = 0;
};

/// The vertical measures of common Windows fonts whose stand-ins reach higher or deeper than they do: usWinAscent and
/// usWinDescent of their 'OS/2' tables, in units of 2048 to the em (none has a line gap in 'hhea' beyond them).
/// Where such a font is not installed, its lines are as high as the named font makes them, whatever face draws them.
struct TNamedEms {
    const char* Family;
    int Ascent;
    int Descent;
};

constexpr TNamedEms NamedFontEms[] = {
    {"cambria", 1946, 455}, {"lucida console", 1616, 432}, {"segoe ui", 2210, 514},
    {"tahoma", 2049, 423},  {"verdana", 2059, 430},
};

std::optional<TLineEms> NamedLineEms(const QFont& font, const QRawFont& raw) {
    constexpr double UnitsPerEm = 2048;
    const QStringList families = font.families();
    const QString named = families.isEmpty() ? font.family() : families.front();
    if (named.isEmpty() || raw.familyName().compare(named, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    for (const TNamedEms& ems : NamedFontEms)
        if (named.compare(QLatin1StringView(ems.Family), Qt::CaseInsensitive) == 0)
            return TLineEms{ems.Ascent / UnitsPerEm, ems.Descent / UnitsPerEm, 0};
    return std::nullopt;
}

TLineEms LineEms(const QFont& font) {
    // OpenType's tables: the units per em at 18 of 'head', the ascender, descender and line gap at 4, 6 and 8 of
    // 'hhea', and usWinAscent and usWinDescent at 74 and 76 of 'OS/2'.
    const QRawFont raw = QRawFont::fromFont(font);
    if (const std::optional<TLineEms> named = NamedLineEms(font, raw))
        return *named;
    const QByteArray head = raw.fontTable("head");
    const QByteArray hhea = raw.fontTable("hhea");
    const QByteArray os2 = raw.fontTable("OS/2");
    const int unitsPerEm = head.size() >= 20 ? Unsigned16(head, 18) : 0;
    if (unitsPerEm > 0 && hhea.size() >= 10) {
        const int headerHeight = Signed16(hhea, 4) - Signed16(hhea, 6) + Signed16(hhea, 8);
        TLineEms ems = {double(Signed16(hhea, 4)), double(-Signed16(hhea, 6)), double(Signed16(hhea, 8))};
        if (os2.size() >= 78 && Unsigned16(os2, 74) + Unsigned16(os2, 76) > 0) {
            const int windowsHeight = Unsigned16(os2, 74) + Unsigned16(os2, 76);
            ems = {double(Unsigned16(os2, 74)), double(Unsigned16(os2, 76)),
                   double(std::max(headerHeight - windowsHeight, 0))};
        }
        if (ems.Ascent + ems.Descent + ems.Gap > 0)
            return {ems.Ascent / unitsPerEm, ems.Descent / unitsPerEm, ems.Gap / unitsPerEm};
    }
    const QFontMetricsF metrics(font);
    const double pixels = font.pointSizeF() * metrics.fontDpi() / PointsPerInch;
    if (pixels <= 0)
        return {1, 0, 0};
    return {metrics.ascent() / pixels, metrics.descent() / pixels, metrics.leading() / pixels};
}

} // namespace

double SingleLineEm(const QFont& font) {
    const TLineEms ems = LineEms(font);
    return ems.Ascent + ems.Descent + ems.Gap;
}

double MixedLineTwips(const std::vector<const TCharStyle*>& styles) {
    // The tables are read once for each font.
    static std::map<std::tuple<QString, bool, bool>, TLineEms> known;
    TLineEms most;
    for (const TCharStyle* style : styles) {
        const QFont font = LayoutFont(*style);
        const double points = font.pointSizeF();
        const auto key = std::tuple(style->Font, style->Bold, style->Italic);
        auto found = known.find(key);
        if (found == known.end())
            found = known.emplace(key, LineEms(font)).first;
        const TLineEms& ems = found->second;
        most = {std::max(most.Ascent, ems.Ascent * points), std::max(most.Descent, ems.Descent * points),
                std::max(most.Gap, ems.Gap * points)};
    }
    return (most.Ascent + most.Descent + most.Gap) * TwipsPerPoint;
}

double LayoutMixedLineTwips(const std::vector<const TCharStyle*>& styles) {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    // Each font is measured once.
    static std::map<std::tuple<QString, int, bool, bool>, TLineEms> known;
    for (const TCharStyle* style : styles) {
        const auto key = std::tuple(style->Font, style->HalfPoints, style->Bold, style->Italic);
        auto found = known.find(key);
        if (found == known.end()) {
            const QFontMetricsF metrics(LayoutFont(*style), TRichDocument::LayoutDevice());
            found = known.emplace(key, TLineEms{metrics.ascent(), metrics.descent(), metrics.leading()}).first;
        }
        ascent = std::max(ascent, found->second.Ascent);
        descent = std::max(descent, found->second.Descent);
        leading = std::max(leading, found->second.Gap);
    }
    return std::ceil(ascent + descent + leading) * TRichDocument::TwipsPerLayoutUnit;
}

double WholeLineTwips(double single, int spacing) {
    // The multiple counts in whole percent, as the paragraph dialog shows it: 259 is 1.08. A multiple that comes to a
    // whole twip, as 1.5 of 252 does, keeps it.
    constexpr double Leeway = 1e-6;
    const double percent = std::round(100.0 * spacing / SingleLineSpacing);
    return std::floor(std::round(single) * percent / 100 + Leeway);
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
        return {true, std::max(std::round(lines.Single), double(style.LineSpacing))};
    return {false, WholeLineTwips(lines.Single, style.LineSpacing) / lines.Layout};
}

double GridBaselineShift(const TParaStyle& style, const TCharStyle& font, int linePitch) {
    if (linePitch <= 0 || style.LineRule == TLineRule::Exact || style.LineSpacing <= 0)
        return 0;
    // The tables are read once for each font.
    static std::map<std::tuple<QString, bool, bool>, std::pair<TLineEms, double>> known;
    const QFont layoutFont = LayoutFont(font);
    const auto key = std::tuple(font.Font, font.Bold, font.Italic);
    auto found = known.find(key);
    if (found == known.end()) {
        const QFontMetricsF metrics(layoutFont, TRichDocument::LayoutDevice());
        const double leading = std::max(metrics.leading(), 0.0) * TRichDocument::TwipsPerLayoutUnit /
                               (layoutFont.pointSizeF() * TwipsPerPoint);
        found = known.emplace(key, std::pair(LineEms(layoutFont), leading)).first;
    }
    const auto& [ems, leading] = found->second;
    const double twipsPerEm = layoutFont.pointSizeF() * TwipsPerPoint;
    // Qt sets the baseline of a line of a set height at four fifths of it, less the leading of its font.
    const double height = TLineHeight::Of(style, font, linePitch).Value;
    const double qtBaseline = 0.8 * height - leading * twipsPerEm;
    // Word sets the single line in the middle of the grid lines that it takes, and what a multiple adds below them.
    constexpr double Leeway = 0.5;
    const double single = (ems.Ascent + ems.Descent + ems.Gap) * twipsPerEm;
    const double lines = std::max(std::ceil((single - Leeway) / linePitch), 1.0) * linePitch;
    const double wordBaseline = (std::min(lines, height) - single) / 2 + (ems.Gap + ems.Ascent) * twipsPerEm;
    return wordBaseline - qtBaseline;
}

double LineBaselineShift(const TParaStyle& style, const TCharStyle& font, const QTextBlockFormat& format) {
    if (style.LineSpacing <= 0)
        return 0;
    struct TBaselineMetrics {
        TLineEms Ems;
        double Ascent = 0;  ///< Qt's, in twips.
        double Leading = 0; ///< Qt's, in twips.
        double TwipsPerEm = 0;
    };
    // The tables are read once for each font and size.
    static std::map<std::tuple<QString, int, bool, bool>, TBaselineMetrics> known;
    const auto key = std::tuple(font.Font, font.HalfPoints, font.Bold, font.Italic);
    auto found = known.find(key);
    if (found == known.end()) {
        const QFont layoutFont = LayoutFont(font);
        const QFontMetricsF metrics(layoutFont, TRichDocument::LayoutDevice());
        found = known
                    .emplace(key,
                             TBaselineMetrics{LineEms(layoutFont), metrics.ascent() * TRichDocument::TwipsPerLayoutUnit,
                                              std::max(metrics.leading(), 0.0) * TRichDocument::TwipsPerLayoutUnit,
                                              layoutFont.pointSizeF() * TwipsPerPoint})
                    .first;
    }
    const TBaselineMetrics& metrics = found->second;
    const double gapAndAscent = (metrics.Ems.Gap + metrics.Ems.Ascent) * metrics.TwipsPerEm;
    if (format.lineHeightType() != QTextBlockFormat::FixedHeight)
        return gapAndAscent - metrics.Ascent;
    // Qt sets the baseline of a line of a set height at four fifths of it, less the leading of its font.
    const double height = format.lineHeight() * TwipsPerPixel;
    const double qtBaseline = 0.8 * height - metrics.Leading;
    if (style.LineRule == TLineRule::Exact)
        return 0.8 * height - qtBaseline;
    if (style.LineRule == TLineRule::AtLeast)
        return height - metrics.Ems.Descent * metrics.TwipsPerEm - qtBaseline;
    // A line of mixed fonts, as high as they make it or a multiple of that.
    return std::min(gapAndAscent, height - metrics.Ems.Descent * metrics.TwipsPerEm) - qtBaseline;
}
