#include "spreadsheet/formula/values/TextParsing.h"

#include <QDate>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <charconv>

namespace {

constexpr int MaxLength = 255;

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

QStringView WithoutSpaces(QStringView text) {
    while (text.startsWith(u' '))
        text = text.sliced(1);
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

bool StripFront(QStringView& text, QStringView mark) {
    if (mark.isEmpty() || !text.startsWith(mark))
        return false;
    text = WithoutSpaces(text.sliced(mark.size()));
    return true;
}

bool StripBack(QStringView& text, QStringView mark) {
    if (mark.isEmpty() || !text.endsWith(mark))
        return false;
    text = WithoutSpaces(text.chopped(mark.size()));
    return true;
}

/// Digits with the region's separators and an optional exponent.
std::optional<double> ParseMagnitude(QStringView text, const TTextConventions& conventions) {
    constexpr int GroupSize = 3;
    QVarLengthArray<char, 64> plain;
    bool isWholePart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool groups =
            c == conventions.Locale.ThousandSeparator || (c == u' ' && conventions.Locale.ThousandSeparator.isSpace());
        if (groups && isWholePart && i > 0 && i + GroupSize < text.size() &&
            std::ranges::all_of(text.sliced(i + 1, GroupSize), IsDigit))
            continue;
        isWholePart &= IsDigit(c);
        if (c == conventions.Locale.DecimalSeparator)
            plain.append('.');
        else if (IsDigit(c) || (i > 0 && QStringView(u"eE+-").contains(c)))
            plain.append(c.toLatin1());
        else
            return std::nullopt;
    }
    double number = 0;
    const auto [end, error] = std::from_chars(plain.begin(), plain.end(), number);
    return error == std::errc() && end == plain.end() ? std::optional(number) : std::nullopt;
}

/// "2 3/4"
std::optional<double> ParseFraction(QStringView text) {
    static const QRegularExpression form(QStringLiteral(R"(^(\d+) +(\d+)/(0*[1-9]\d*)$)"));
    if (!text.contains(u'/'))
        return std::nullopt;
    const QRegularExpressionMatch match = form.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    return match.capturedView(1).toDouble() + match.capturedView(2).toDouble() / match.capturedView(3).toDouble();
}

std::optional<double> ParseAmount(QStringView text, const TTextConventions& conventions) {
    bool isAmount = StripFront(text, conventions.Locale.CurrencyString);
    const bool inParentheses = text.endsWith(u')') && StripFront(text, u"(") && StripBack(text, u")");
    const bool isNegative = inParentheses || StripFront(text, u"-");
    if (!isNegative)
        StripFront(text, u"+");
    for (const QStringView currency : {QStringView(conventions.Locale.CurrencyString), QStringView(u"€")})
        isAmount = isAmount || StripFront(text, currency) || StripBack(text, currency);
    const bool isPercentage = !isAmount && (StripBack(text, u"%") || StripFront(text, u"%"));
    std::optional<double> number = ParseMagnitude(text, conventions);
    if (!number)
        number = ParseFraction(text);
    if (!number)
        return std::nullopt;
    return (isNegative ? -*number : *number) / (isPercentage ? 100 : 1);
}

/// Takes a time off the end of the text. Gives 0 when there is none, and nothing when it is not a valid one.
std::optional<double> TakeTime(QString& text) {
    static const QRegularExpression form(
        QStringLiteral(R"((?:^| +)(\d{1,4})(?=:| *[ap])(?::(\d{0,4})(?::(\d{1,4}))?([.,]\d+)?)?(?: *([ap])m?)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return 0.0;
    int hours = match.capturedView(1).toInt();
    int minutes = match.capturedView(2).toInt();
    int seconds = match.capturedView(3).toInt();
    const double fraction = match.captured(4).replace(u',', u'.').toDouble();
    const QString half = match.captured(5).toLower();
    // Two parts with a fraction are minutes and seconds.
    if (match.capturedLength(3) == 0 && match.capturedLength(4) > 0)
        seconds = std::exchange(minutes, std::exchange(hours, 0));
    const int overflowing = (hours > 23) + (minutes > 59) + (seconds > 59);
    if (overflowing > 1 || (!half.isEmpty() && (hours > 12 || overflowing > 0)))
        return std::nullopt;
    if (!half.isEmpty())
        hours = hours % 12 + (half == u"p" ? 12 : 0);
    text.truncate(match.capturedStart());
    return ((hours * 60 + minutes) * 60 + seconds + fraction) / SecondsPerDay;
}

int MonthOfName(QStringView name, const TXLSLocale& locale) {
    constexpr int ShortestName = 3;
    static const TXLSLocale english;
    for (const TXLSLocale* language : {&locale, &english}) {
        for (int month = 1; month <= MonthsPerYear && name.size() >= ShortestName; ++month) {
            if (language->LongMonthNames.value(month - 1).startsWith(name, Qt::CaseInsensitive))
                return month;
        }
    }
    return 0;
}

/// The numbers of a date in the order written, and its month if that is a word.
struct TDateParts {
    std::vector<int> Numbers;
    int NamedMonth = 0;
    bool BeginsWithYear = false;
};

std::optional<TDateParts> SplitDate(const QString& text, const TTextConventions& conventions) {
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{1,4}|\pL+)(?: *[-/.] *| +|(?=\pL))(\d{1,4}|\pL+)(?:(?: *[-/.,] *| +|(?<=\pL))(\d{1,4}))?$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    TDateParts parts;
    for (int i = 1; i <= match.lastCapturedIndex(); ++i) {
        const QStringView part = match.capturedView(i);
        if (IsDigit(part[0]))
            parts.Numbers.push_back(part.toInt());
        else if (parts.NamedMonth || !(parts.NamedMonth = MonthOfName(part, conventions.Locale)))
            return std::nullopt;
    }
    parts.BeginsWithYear = IsDigit(text[0]) && match.capturedLength(1) == 4;
    // Bare numbers need a proper separator, and the decimal point is none.
    const bool isSeparated = text.contains(u'/') || text.contains(u'-') ||
                             (text.contains(u'.') && conventions.Locale.DecimalSeparator != u'.');
    return parts.NamedMonth || isSeparated ? std::optional(parts) : std::nullopt;
}

/// The readings of a date's parts, the likeliest first.
std::vector<TCivilDate> DateReadings(const TDateParts& parts, const QString& format) {
    const std::vector<int>& n = parts.Numbers;
    const int thisYear = QDate::currentDate().year();
    if (parts.NamedMonth && n.size() == 1)
        return {{thisYear, parts.NamedMonth, n[0]}, {n[0], parts.NamedMonth, 1}};
    if (parts.NamedMonth)
        return {parts.BeginsWithYear ? TCivilDate{n[0], parts.NamedMonth, n[1]}
                                     : TCivilDate{n[1], parts.NamedMonth, n[0]}};
    if (parts.BeginsWithYear || (n.size() == 3 && format.startsWith(u'y')))
        return {{n[0], n[1], n.size() == 3 ? n[2] : 1}};
    const int year = n.size() == 3 ? n[2] : thisYear;
    const TCivilDate date = format.startsWith(u'd') ? TCivilDate{year, n[1], n[0]} : TCivilDate{year, n[0], n[1]};
    return n.size() == 3 ? std::vector{date} : std::vector{date, {n[1], n[0], 1}};
}

std::optional<double> ParseDate(const QString& text, const TTextConventions& conventions) {
    constexpr int FirstYearOfLastCentury = 30;
    const std::optional<TDateParts> parts = SplitDate(text, conventions);
    if (!parts)
        return std::nullopt;
    for (TCivilDate date : DateReadings(*parts, conventions.Locale.ShortDateFormat)) {
        if (date.Year < 100)
            date.Year += date.Year < FirstYearOfLastCentury ? 2000 : 1900;
        const int serial = conventions.Calendar.Serial(date);
        if (date.Day > 0 && conventions.Calendar.Contains(serial) && conventions.Calendar.Date(serial) == date)
            return serial;
    }
    return std::nullopt;
}

/// Whether the text is made of nothing but numbers, separators, one month's name and the halves of the day, as dates
/// and times are. Most other text fails at its first word, without the cost of the patterns.
bool LooksLikeMoment(QStringView text, const TXLSLocale& locale) {
    bool hasMonth = false;
    for (qsizetype at = 0; at < text.size();) {
        const QChar c = text[at];
        if (!c.isLetter()) {
            if (!IsDigit(c) && !QStringView(u" ,-/.:").contains(c) && c != locale.DateSeparator &&
                c != locale.TimeSeparator)
                return false;
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && text[end].isLetter())
            ++end;
        const QStringView word = text.sliced(at, end - at);
        const bool isHalf = word.size() <= 2 && QStringView(u"ap").contains(word[0].toLower()) &&
                            (word.size() == 1 || word[1].toLower() == u'm');
        if (!isHalf && (std::exchange(hasMonth, true) || !MonthOfName(word, locale)))
            return false;
        at = end;
    }
    return true;
}

bool MayHoldNumber(QStringView text) {
    return text.size() <= MaxLength && std::ranges::any_of(text, IsDigit);
}

} // namespace

std::optional<double> TextToNumber(QStringView text, const TTextConventions& conventions) {
    if (!MayHoldNumber(text))
        return std::nullopt;
    const std::optional<double> amount = ParseAmount(WithoutSpaces(text), conventions);
    // After a leading blank only numbers and times are recognised.
    return amount || (text.startsWith(u' ') && !text.contains(u':')) ? amount : TextToDateTime(text, conventions);
}

std::optional<double> TextToDateTime(QStringView text, const TTextConventions& conventions) {
    if (!MayHoldNumber(text))
        return std::nullopt;
    QString rest = WithoutSpaces(text).toString();
    const std::optional<double> time = TakeTime(rest);
    if (!time || rest.isEmpty())
        return time;
    const std::optional<double> date = ParseDate(rest, conventions);
    return date ? std::optional(*date + *time) : std::nullopt;
}

std::optional<double> TextToDatedMoment(QStringView text, const TTextConventions& conventions) {
    constexpr int LongestDay = 31;
    if (!MayHoldNumber(text) || !LooksLikeMoment(text, conventions.Locale))
        return std::nullopt;
    QString rest = WithoutSpaces(text).toString();
    const bool hasClock =
        rest.contains(u':') || rest.endsWith(u"am", Qt::CaseInsensitive) || rest.endsWith(u"pm", Qt::CaseInsensitive);
    const std::optional<double> time = TakeTime(rest);
    if (!time || rest.isEmpty())
        return time && hasClock ? time : std::nullopt;
    const std::optional<TDateParts> parts = SplitDate(rest, conventions);
    if (!parts)
        return std::nullopt;
    const size_t count = parts->Numbers.size() + (parts->NamedMonth ? 1 : 0);
    const bool hasYear = count == 3 || (parts->NamedMonth && parts->Numbers.size() == 1 &&
                                        (parts->Numbers[0] > LongestDay || parts->BeginsWithYear));
    const std::optional<double> date = hasYear ? ParseDate(rest, conventions) : std::nullopt;
    return date ? std::optional(*date + *time) : std::nullopt;
}
