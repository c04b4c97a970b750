#include "richtext/chart/ChartNumbers.h"

#include "base/Dates.h"

#include <QStringList>
#include <cmath>

namespace {

/// Days from 1899-12-30 to 1904-01-01, where dates of the other system count from.
constexpr double Days1904 = 1462;
/// Beyond these the general format writes a number with its exponent.
constexpr double LargestPlain = 1e11;
constexpr double SmallestPlain = 1e-9;
constexpr int GeneralDigits = 10;
constexpr int MostDecimals = 15;

QString WithoutTrailingZeros(QString text) {
    if (!text.contains(u'.'))
        return text;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString Scientific(double value, int decimals) {
    const int exponent = value == 0 ? 0 : int(std::floor(std::log10(std::fabs(value))));
    const double mantissa = value / std::pow(10.0, exponent);
    const QString text = QString::number(mantissa, 'f', decimals);
    return text + QString::fromLatin1(exponent < 0 ? "E-" : "E+") +
           QString::number(std::abs(exponent)).rightJustified(2, u'0');
}

QString General(double value) {
    const double size = std::fabs(value);
    if (value == 0)
        return QStringLiteral("0");
    if (size >= LargestPlain || size < SmallestPlain) {
        constexpr int MantissaDecimals = 5;
        const QString scientific = Scientific(value, MantissaDecimals);
        return WithoutTrailingZeros(scientific.section(u'E', 0, 0)) + u'E' + scientific.section(u'E', 1);
    }
    const int digits = std::max(int(std::floor(std::log10(size))) + 1, 1);
    return WithoutTrailingZeros(QString::number(value, 'f', std::clamp(GeneralDigits - digits, 0, MostDecimals)));
}

/// The sections of a format, split at the semicolons that stand outside quotes.
QStringList Sections(const QString& format) {
    QStringList sections(QString{});
    bool isQuoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"')
            isQuoted = !isQuoted;
        if (c == u'\\' && i + 1 < format.size()) {
            sections.back() += c;
            sections.back() += format[++i];
            continue;
        }
        if (c == u';' && !isQuoted)
            sections.append(QString{});
        else
            sections.back() += c;
    }
    return sections;
}

/// A piece of a section: literal text, or a code of digits, dates or times.
struct TToken {
    bool IsLiteral;
    QString Text;
};

std::vector<TToken> Tokens(const QString& section) {
    std::vector<TToken> tokens;
    const auto literal = [&](const QString& text) {
        if (!tokens.empty() && tokens.back().IsLiteral)
            tokens.back().Text += text;
        else
            tokens.push_back({true, text});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            literal(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\' && i + 1 < section.size()) {
            literal(section[++i]);
        } else if (c == u'_' || c == u'*') {
            ++i; // Room for a character, or one repeated to fill the cell: neither shows in a chart.
        } else if (c == u'[') {
            const qsizetype end = section.indexOf(u']', i);
            const QString inside = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            if (inside.startsWith(u'$'))
                literal(inside.mid(1).section(u'-', 0, 0));
            i = end < 0 ? section.size() : end;
        } else if (section.mid(i, 7).compare(u"General", Qt::CaseInsensitive) == 0) {
            tokens.push_back({false, QStringLiteral("General")});
            i += 6;
        } else if (section.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            tokens.push_back({false, QStringLiteral("AM/PM")});
            i += 4;
        } else if (section.mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0) {
            tokens.push_back({false, QStringLiteral("A/P")});
            i += 2;
        } else if (QStringView(u"0#?.,%eE").contains(c)) {
            tokens.push_back({false, QString(c)});
        } else if (QStringView(u"yYmMdDhHsS").contains(c)) {
            qsizetype end = i;
            while (end < section.size() && section[end].toLower() == c.toLower())
                ++end;
            tokens.push_back({false, section.mid(i, end - i).toLower()});
            i = end - 1;
        } else if ((c == u'+' || c == u'-') && !tokens.empty() && !tokens.back().IsLiteral &&
                   tokens.back().Text.compare(u"e", Qt::CaseInsensitive) == 0) {
            tokens.back().Text += c;
        } else {
            literal(c);
        }
    }
    return tokens;
}

bool IsDateCode(const QString& code) {
    return QStringView(u"ymdhs").contains(code[0]) || code == u"AM/PM" || code == u"A/P";
}

QString FormatDate(double serial, const std::vector<TToken>& tokens) {
    constexpr const char* Months[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
    constexpr const char* Days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    constexpr double MillisecondsPerDay = 86400000;
    // Rounded to the second, as the time of a date is shown.
    const QDateTime moment =
        SerialToDateTime(std::round(serial * MillisecondsPerDay / 1000) * 1000 / MillisecondsPerDay);
    if (!moment.isValid())
        return General(serial);
    const QDate date = moment.date();
    const QTime time = moment.time();
    const bool hasHalfDay = std::ranges::any_of(
        tokens, [](const TToken& t) { return !t.IsLiteral && (t.Text == u"AM/PM" || t.Text == u"A/P"); });
    QString text;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const TToken& token = tokens[i];
        if (token.IsLiteral) {
            text += token.Text;
            continue;
        }
        const QString& code = token.Text;
        const auto padded = [&](int number) {
            return QString::number(number).rightJustified(int(code.size()) >= 2 ? 2 : 1, u'0');
        };
        const auto isAfterHour = [&] {
            for (size_t j = i; j-- > 0;)
                if (!tokens[j].IsLiteral)
                    return tokens[j].Text.startsWith(u'h');
            return false;
        };
        const auto isBeforeSecond = [&] {
            for (size_t j = i + 1; j < tokens.size(); ++j)
                if (!tokens[j].IsLiteral)
                    return tokens[j].Text.startsWith(u's');
            return false;
        };
        if (code.startsWith(u'y')) {
            text += code.size() <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0')
                                     : QString::number(date.year());
        } else if (code.startsWith(u'm') && code.size() <= 2 && (isAfterHour() || isBeforeSecond())) {
            text += padded(time.minute());
        } else if (code.startsWith(u'm')) {
            const QString name = QString::fromLatin1(Months[date.month() - 1]);
            text += code.size() <= 2   ? padded(date.month())
                    : code.size() == 3 ? name.left(3)
                    : code.size() == 5 ? name.left(1)
                                       : name;
        } else if (code.startsWith(u'd')) {
            const QString name = QString::fromLatin1(Days[date.dayOfWeek() - 1]);
            text += code.size() <= 2 ? padded(date.day()) : code.size() == 3 ? name.left(3) : name;
        } else if (code.startsWith(u'h')) {
            constexpr int HalfDay = 12;
            const int hour = hasHalfDay ? (time.hour() % HalfDay == 0 ? HalfDay : time.hour() % HalfDay) : time.hour();
            text += padded(hour);
        } else if (code.startsWith(u's')) {
            text += padded(time.second());
        } else if (code == u"AM/PM") {
            text += time.hour() < 12 ? u"AM" : u"PM";
        } else if (code == u"A/P") {
            text += time.hour() < 12 ? u"A" : u"P";
        } else {
            text += code;
        }
    }
    return text;
}

QString FormatNumber(double value, const std::vector<TToken>& tokens) {
    // Where the digits begin and end among the tokens, and what the codes between ask for.
    size_t first = tokens.size(), last = 0;
    int decimals = 0, leastIntegerDigits = 0, percents = 0, scaledThousands = 0;
    bool hasPoint = false, groups = false, isScientific = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const TToken& token = tokens[i];
        if (token.IsLiteral)
            continue;
        const QChar c = token.Text[0];
        if (c == u'%') {
            ++percents;
            continue;
        }
        if (c == u'e' || c == u'E') {
            isScientific = true;
            last = i;
            continue;
        }
        if (isScientific)
            continue;
        if (c == u'0' || c == u'#' || c == u'?') {
            first = std::min(first, i);
            last = i;
            if (hasPoint)
                ++decimals;
            else if (c == u'0')
                ++leastIntegerDigits;
        } else if (c == u'.') {
            hasPoint = true;
            first = std::min(first, i);
            last = std::max(last, i);
        } else if (c == u',') {
            // A comma between digits groups them; after the last digit, it counts in thousands.
            const bool isFollowed = std::any_of(tokens.begin() + i + 1, tokens.end(), [](const TToken& t) {
                return !t.IsLiteral && QStringView(u"0#?").contains(t.Text[0]);
            });
            if (isFollowed && !hasPoint)
                groups = true;
            else if (!isFollowed)
                ++scaledThousands;
        }
    }
    value *= std::pow(100.0, percents) / std::pow(1000.0, scaledThousands);
    QString digits;
    if (isScientific) {
        digits = Scientific(value, std::min(decimals, MostDecimals));
    } else {
        digits = QString::number(std::fabs(value), 'f', std::min(decimals, MostDecimals));
        QString integer = digits.section(u'.', 0, 0);
        const QString fraction = digits.section(u'.', 1);
        if (integer == u"0" && leastIntegerDigits == 0)
            integer.clear();
        integer = integer.rightJustified(leastIntegerDigits, u'0');
        if (groups)
            for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
                integer.insert(at, u',');
        digits = integer + (hasPoint ? QStringLiteral(".") + fraction : QString());
        if (value < 0 && std::ranges::any_of(digits, [](QChar c) { return c >= u'1' && c <= u'9'; }))
            digits.prepend(u'-');
    }
    QString text;
    bool hasWrittenDigits = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const TToken& token = tokens[i];
        if (token.IsLiteral)
            text += token.Text;
        else if (token.Text == u"%")
            text += u'%';
        else if (i >= first && i <= last && !hasWrittenDigits) {
            text += digits;
            hasWrittenDigits = true;
        }
    }
    return text;
}

} // namespace

QString FormatChartNumber(double value, const QString& formatCode, bool date1904) {
    if (!std::isfinite(value))
        return {};
    const QStringList sections = Sections(formatCode);
    qsizetype chosen = 0;
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        chosen = 1;
    else if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        chosen = 2;
    const QString& section = sections[chosen];
    if (section.trimmed().isEmpty())
        return General(value);
    const std::vector<TToken> tokens = Tokens(section);
    if (std::ranges::any_of(tokens, [](const TToken& t) { return !t.IsLiteral && t.Text == u"General"; })) {
        QString text;
        for (const TToken& token : tokens)
            text += token.IsLiteral ? token.Text : token.Text == u"General" ? General(value) : QString();
        return text;
    }
    const bool isDate = std::ranges::any_of(tokens, [](const TToken& t) { return !t.IsLiteral && IsDateCode(t.Text); });
    if (isDate)
        return FormatDate(value + (date1904 ? Days1904 : 0), tokens);
    // A section of its own for negative numbers writes their size; its signs are its literal text.
    return FormatNumber(chosen == 1 ? std::fabs(value) : value, tokens);
}
