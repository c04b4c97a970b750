#include "base/FontFamilies.h"

#include <QHash>
#include <QRegularExpression>
#include <mutex>

namespace {

/// The faces that stand in for a font, nearest first: the default face where its name is none that we know.
const QStringList& StandIns(const QString& font, bool* isKnown = nullptr) {
    const auto kind = [](const char* names) {
        return QRegularExpression(QString::fromUtf8(names), QRegularExpression::CaseInsensitiveOption);
    };
    // The faces of each font's measures, nearest first: Qt takes the first of the list that is installed.
    static const std::pair<QRegularExpression, QStringList> substitutes[] = {
        // DejaVu keeps the measures of the Bitstream Vera fonts that it grew from, and Verdana's are close to them;
        // Menlo grew from the same monospaced face.
        {kind("vera sans mono|menlo"), {"DejaVu Sans Mono"}},
        {kind("vera serif"), {"DejaVu Serif"}},
        {kind("vera sans|verdana"), {"DejaVu Sans"}},
        // The URW faces keep the letter widths of the printers' fonts that these were drawn to the widths of:
        // Palatino (Palatino Linotype, Book Antiqua), Century Schoolbook, ITC Bookman (Bookman Old Style), ITC Avant
        // Garde Gothic (Century Gothic) and ITC Zapf Chancery. The plain Century and Cambria are not among them.
        {kind("palatino|book antiqua|palladio"), {"P052", "Liberation Serif"}},
        {kind("century schoolbook|schlbk"), {"C059", "Liberation Serif"}},
        {kind("bookman"), {"URW Bookman", "Liberation Serif"}},
        {kind("century gothic|avant ?garde"), {"URW Gothic", "Liberation Sans"}},
        {kind("zapf ?chancery"), {"Z003", "Liberation Sans"}},
        {kind("aptos|calibri|candara|corbel|gill"), {"Carlito"}},
        {kind("courier|consol|mono\\b|typewriter"), {"Liberation Mono"}},
        // The Latin letters and figures of these Arabic faces are drawn as Times New Roman's.
        {kind("traditional arabic|simplified arabic"), {"Liberation Serif"}},
        {kind("narrow"), {"Liberation Sans Narrow"}},
        {kind("sans"), {"Liberation Sans"}},
        {kind("times|roman|serif|cambria|georgia|garamond|book|century$|tms|minion|constantia|song|sun|mincho"),
         {"Liberation Serif"}},
        {kind("宋|明"), {"Liberation Serif"}},
        {kind(""), {"Liberation Sans"}}};
    const auto& fallback = std::end(substitutes)[-1];
    for (const auto& entry : substitutes)
        if (entry.first.match(font).hasMatch()) {
            if (isKnown)
                *isKnown = &entry != &fallback;
            return entry.second;
        }
    return fallback.second;
}

/// A name of each kind of face that the stand-in list knows; empty for the default face.
QString KindName(const TFontFallback& fallback) {
    if (fallback.IsFixedPitch)
        return QStringLiteral("Courier New");
    switch (fallback.Family) {
    case TFontFamily::Roman:
        return QStringLiteral("Times New Roman");
    case TFontFamily::Swiss:
        return QStringLiteral("Arial");
    case TFontFamily::Modern:
        return QStringLiteral("Courier New");
    case TFontFamily::Script: // The one installed face of flowing strokes.
        return QStringLiteral("Zapf Chancery");
    case TFontFamily::Unknown:
    case TFontFamily::Decorative:
        break;
    }
    return {};
}

std::mutex guard;

} // namespace

bool IsEastAsianCharset(int charset) {
    // Shift-JIS, Hangul, Johab, GB 2312 and Big5; and those of the Macintosh, 78 to 81.
    return (charset >= 128 && charset <= 130) || charset == 134 || charset == 136 || (charset >= 78 && charset <= 81);
}

QStringList FontFamilies(const QString& font) {
    const std::scoped_lock lock(guard);
    static QHash<QString, QStringList> known;
    QStringList& families = known[font];
    if (families.isEmpty()) {
        if (!font.isEmpty())
            families = {font};
        families += StandIns(font);
    }
    return families;
}

QStringList FontFamilies(const QString& font, const TFontFallback& fallback) {
    const QString kind = KindName(fallback);
    if (fallback.Alternative.isEmpty() && kind.isEmpty())
        return FontFamilies(font);
    const std::scoped_lock lock(guard);
    bool isKnown = false;
    const QStringList& own = StandIns(font, &isKnown);
    QStringList families;
    if (!font.isEmpty())
        families += font;
    if (!isKnown)
        for (const QString& name : {fallback.Alternative, kind}) {
            if (name.isEmpty())
                continue;
            // An alternative that we do not know may still be installed.
            families += name;
            bool isAlternativeKnown = false;
            const QStringList& standIns = StandIns(name, &isAlternativeKnown);
            if (isAlternativeKnown)
                families += standIns;
        }
    families += own;
    families.removeDuplicates();
    return families;
}
