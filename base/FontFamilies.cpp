#include "base/FontFamilies.h"

#include <QHash>
#include <QRegularExpression>
#include <mutex>

QStringList FontFamilies(const QString& font) {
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
    static std::mutex guard;
    const std::scoped_lock lock(guard);
    static QHash<QString, QStringList> known;
    QStringList& families = known[font];
    for (const auto& [names, standIns] : substitutes)
        if (families.isEmpty() && names.match(font).hasMatch()) {
            if (!font.isEmpty())
                families = {font};
            families += standIns;
        }
    return families;
}
