#include "spreadsheet/model/Locale.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr int SignificantDigits = 15;
constexpr size_t LongestNumber = 400;
constexpr double SecondsPerDay = 86400;

/// Two-digit years below this lie in the 2000s.
constexpr int CenturyWindow = 30;

// Turns one of Qt's date or time patterns into a mask.
QString MaskOfPattern(QString pattern) {
    pattern.replace(u'\'', u'"').replace(QChar(0x202F), u' ');
    QStringList pieces = pattern.split(u'"');
    for (qsizetype i = 0; i < pieces.size(); i += 2) {
        pieces[i] = pieces[i].toLower().replace("ap", "AM/PM").remove(u't');
        if (!pieces[i].contains("yyyy"))
            pieces[i].replace("yy", "yyyy");
    }
    return pieces.join(u'"').trimmed();
}

QChar FirstSeparator(const QString& pattern, QChar fallback) {
    const auto found = std::ranges::find_if(pattern, [](QChar c) { return QStringView(u"/.-:").contains(c); });
    return found == pattern.end() ? fallback : *found;
}

/// Takes a date and a time apart from left to right.
class TMomentScanner {
public:
    explicit TMomentScanner(QStringView text) : FText(text) {}

    bool AtEnd() const { return FText.isEmpty(); }

    bool Take(QStringView word) {
        const bool found = FText.startsWith(word, Qt::CaseInsensitive);
        if (found)
            FText = FText.sliced(word.size());
        return found;
    }

    bool Take(QChar c) { return Take(QStringView(&c, 1)); }

    void SkipBlanks() { FText = FText.trimmed(); }

    /// -1 without one to four digits.
    int Number(int* digitCount = nullptr) {
        int value = 0;
        int digits = 0;
        for (; digits < FText.size() && digits < 4 && FText[digits] >= u'0' && FText[digits] <= u'9'; ++digits)
            value = value * 10 + (FText[digits].unicode() - u'0');
        FText = FText.sliced(digits);
        if (digitCount)
            *digitCount = digits;
        return digits > 0 ? value : -1;
    }

private:
    QStringView FText;
};

std::optional<double> ScanDate(TMomentScanner& scanner, const TXLSLocale& locale) {
    std::array<int, 3> parts{};
    std::array<int, 3> digits{};
    parts[0] = scanner.Number(&digits[0]);
    for (size_t i = 1; i < parts.size(); ++i)
        parts[i] = scanner.Take(locale.DateSeparator) ? scanner.Number(&digits[i]) : -1;
    if (std::ranges::min(parts) < 0)
        return {};
    const QString& order = locale.ShortDateFormat;
    const bool yearFirst = order.indexOf(u'y') < order.indexOf(u'd');
    const size_t yearAt = yearFirst ? 0 : 2;
    const size_t dayAt = yearFirst ? 2 : order.indexOf(u'd') < order.indexOf(u'm') ? 0 : 1;
    int year = parts[yearAt];
    if (digits[yearAt] <= 2)
        year += year < CenturyWindow ? 2000 : 1900;
    const QDate date(year, parts[3 - yearAt - dayAt], parts[dayAt]);
    if (!date.isValid() || year < 1900)
        return {};
    return double(QDate(1899, 12, 30).daysTo(date));
}

std::optional<double> ScanTime(TMomentScanner& scanner, const TXLSLocale& locale) {
    const auto takeSeparator = [&] { return scanner.Take(locale.TimeSeparator) || scanner.Take(u':'); };
    int hour = scanner.Number();
    const int minute = takeSeparator() ? scanner.Number() : -1;
    double second = takeSeparator() ? scanner.Number() : 0;
    if (second >= 0 && (scanner.Take(u'.') || scanner.Take(locale.DecimalSeparator))) {
        int digits = 0;
        const int fraction = scanner.Number(&digits);
        second = fraction < 0 ? -1 : second + fraction / std::pow(10.0, digits);
    }
    scanner.SkipBlanks();
    if (const bool afternoon = scanner.Take(u"PM"); afternoon || scanner.Take(u"AM"))
        hour = hour < 0 || hour > 12 ? -1 : hour % 12 + (afternoon ? 12 : 0);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second >= 60 || !scanner.AtEnd())
        return {};
    return (hour * 3600 + minute * 60 + second) / SecondsPerDay;
}

} // namespace

TXLSLocale TXLSLocale::From(const QLocale& locale) {
    TXLSLocale result;
    // Paper goes by the region as everywhere else: the C locale's is metric, and takes A4.
    result.UsesLetterPaper =
        locale.measurementSystem() == QLocale::ImperialUSSystem || locale.territory() == QLocale::Canada;
    if (locale.language() == QLocale::C)
        return result;
    result.DecimalSeparator = locale.decimalPoint() == u"," ? u',' : u'.';
    result.ThousandSeparator = (locale.groupSeparator() + u' ').front();
    result.ListSeparator = result.DecimalSeparator == u',' ? u';' : u',';
    result.ShortDateFormat = MaskOfPattern(locale.dateFormat(QLocale::ShortFormat));
    result.LongDateFormat = MaskOfPattern(locale.dateFormat(QLocale::LongFormat));
    result.LongTimeFormat = MaskOfPattern(locale.timeFormat(QLocale::LongFormat));
    result.DateSeparator = FirstSeparator(result.ShortDateFormat, u'/');
    result.TimeSeparator = FirstSeparator(result.LongTimeFormat, u':');
    for (int month = 0; month < 12; ++month) {
        result.ShortMonthNames[month] = locale.monthName(month + 1, QLocale::ShortFormat);
        result.LongMonthNames[month] = locale.monthName(month + 1, QLocale::LongFormat);
    }
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        result.ShortDayNames[day % 7] = locale.dayName(day, QLocale::ShortFormat);
        result.LongDayNames[day % 7] = locale.dayName(day, QLocale::LongFormat);
    }
    // A region that names no currency of its own keeps the dollar sign.
    if (const QString sign = locale.currencySymbol(); !sign.isEmpty())
        result.CurrencyString = sign;
    result.CurrencyAfterNumber = locale.toCurrencyString(1).startsWith(u'1');
    return result;
}

const TXLSLocale& TXLSLocale::System() {
    static const TXLSLocale system = From(QLocale::system());
    return system;
}

QString TXLSLocale::FloatToStr(double value) const {
    char text[GeneralFloatSize];
    return QString::fromLatin1(text, WriteGeneralFloat(text, value, DecimalSeparator.toLatin1()) - text);
}

std::optional<double> TXLSLocale::TryStrToFloat(QStringView text) const {
    text = text.trimmed();
    std::array<char, LongestNumber> ascii;
    if (size_t(text.size()) > ascii.size())
        return {};
    std::ranges::transform(text, ascii.begin(), &QChar::toLatin1);
    return ParseFloat({ascii.data(), size_t(text.size())}, DecimalSeparator.toLatin1());
}

std::optional<double> TXLSLocale::TryStrToCurrencyValue(QStringView text) const {
    text = text.trimmed();
    if (CurrencyAfterNumber)
        return text.endsWith(CurrencyString) ? TryStrToFloat(text.chopped(CurrencyString.size())) : std::nullopt;
    return text.startsWith(CurrencyString) ? TryStrToFloat(text.sliced(CurrencyString.size())) : std::nullopt;
}

std::optional<double> TXLSLocale::TryStrToDateTime(QStringView text) const {
    TMomentScanner scanner(text.trimmed());
    const auto date = ScanDate(scanner, *this);
    if (!date)
        scanner = TMomentScanner(text.trimmed());
    else if (scanner.AtEnd())
        return date;
    else if (!scanner.Take(u' ') && !scanner.Take(u'T'))
        return {};
    scanner.SkipBlanks();
    const auto time = ScanTime(scanner, *this);
    return time ? std::optional(date.value_or(0) + *time) : std::nullopt;
}

char* WriteGeneralFloat(char* out, double value, char decimalSeparator) {
    char* const limit = out + GeneralFloatSize;
    if (std::abs(value) < 1e15 && value == double(int64_t(value)))
        return std::to_chars(out, limit, int64_t(value)).ptr;
    // A number of whole hundredths, as most money is, is the nearest double to n / 100, and below 10^12 n / 100 is
    // its shortest exact text: n's digits with the separator put in, found without the general search.
    if (const double hundredths = value * 100; std::abs(hundredths) < 1e12) {
        const int64_t n = int64_t(hundredths + (hundredths < 0 ? -0.5 : 0.5));
        if (double(n) / 100 == value) {
            const uint64_t digits = n < 0 ? uint64_t(-n) : uint64_t(n);
            if (n < 0)
                *out++ = '-';
            out = std::to_chars(out, limit, digits / 100).ptr;
            *out++ = decimalSeparator;
            *out++ = char('0' + digits / 10 % 10);
            if (digits % 10)
                *out++ = char('0' + digits % 10);
            return out;
        }
    }
    // The shortest exact text is found much faster than a rounded one, and usually is short enough.
    char* end = std::abs(value) >= 1e-4 && std::abs(value) < 1e15
                    ? std::to_chars(out, limit, value, std::chars_format::fixed).ptr
                    : limit;
    if (end - out > SignificantDigits + 1)
        end = std::to_chars(out, limit, value, std::chars_format::general, SignificantDigits).ptr;
    std::replace(out, end, '.', decimalSeparator);
    char* exponent = std::find(out, end, 'e');
    if (exponent == end)
        return end;
    *exponent++ = 'E';
    const char* digits = exponent + 1 + (exponent[1] == '0');
    exponent += *exponent == '-';
    return std::copy(digits, static_cast<const char*>(end), exponent);
}

std::optional<double> ParseFloat(std::string_view text, char decimalSeparator) {
    std::array<char, LongestNumber> copy;
    if (decimalSeparator != '.') {
        if (text.size() > copy.size() || text.find('.') != text.npos)
            return {};
        std::ranges::replace_copy(text, copy.begin(), decimalSeparator, '.');
        text = {copy.data(), text.size()};
    }
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return {};
    return value;
}
