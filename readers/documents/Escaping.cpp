#include "readers/documents/Escaping.h"

QString EscapeRtf(QStringView text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            escaped.append(u'\\').append(c);
        else if (c == u'\t')
            escaped += "\\tab ";
        else if (c == u'\f')
            escaped += "\\page ";
        else if (c == QChar::LineSeparator)
            escaped += "\\line ";
        else if (c > u'~')
            escaped += QStringLiteral("\\u%1?").arg(int16_t(c.unicode()));
        else
            escaped += c;
    }
    return escaped;
}
