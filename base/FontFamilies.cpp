#include "base/FontFamilies.h"

#include <QHash>
#include <QRegularExpression>
#include <mutex>

QStringList FontFamilies(const QString& font) {
    const auto kind = [](const char* names) {
        return QRegularExpression(QString::fromUtf8(names), QRegularExpression::CaseInsensitiveOption);
    };
    static const std::pair<QRegularExpression, QString> substitutes[] = {
        // DejaVu keeps the measures of the Bitstream Vera fonts that it grew from, and Verdana's are close to them;
        // Menlo grew from the same monospaced face.
        {kind("vera sans mono|menlo"), "DejaVu Sans Mono"},
        {kind("vera serif"), "DejaVu Serif"},
        {kind("vera sans|verdana"), "DejaVu Sans"},
        {kind("aptos|calibri|candara|corbel|gill"), "Carlito"},
        {kind("courier|consol|mono\\b|typewriter"), "Liberation Mono"},
        // The Latin letters and figures of these Arabic faces are drawn as Times New Roman's.
        {kind("traditional arabic|simplified arabic"), "Liberation Serif"},
        {kind("narrow"), "Liberation Sans Narrow"},
        {kind("sans"), "Liberation Sans"},
        {kind(
             "times|roman|serif|cambria|georgia|garamond|book|palatino|century$|tms|minion|constantia|song|sun|mincho"),
         "Liberation Serif"},
        {kind("宋|明"), "Liberation Serif"},
        {kind(""), "Liberation Sans"}};
    static std::mutex guard;
    const std::scoped_lock lock(guard);
    static QHash<QString, QStringList> known;
    QStringList& families = known[font];
    for (const auto& [names, substitute] : substitutes)
        if (families.isEmpty() && names.match(font).hasMatch())
            families = {font.isEmpty() ? substitute : font, substitute};
    return families;
}
