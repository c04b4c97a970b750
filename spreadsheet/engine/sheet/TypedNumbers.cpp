#include "spreadsheet/engine/sheet/TypedNumbers.h"

#include <charconv>
#include <string>

namespace {

/// Longer than any number that is meant as one.
constexpr qsizetype LongestNumber = 255;
constexpr qsizetype GroupDigits = 3;
/// A fraction's numerator and denominator, as the fraction formats show them.
constexpr qsizetype LongestNumerator = 15;
constexpr qsizetype LongestDenominator = 3;

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool IsSpace(QChar c) {
    return c == u' ' || c == u'\u00A0' || c == u'\u202F';
}

QStringView Trimmed(QStringView text) {
    while (!text.isEmpty() && IsSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsSpace(text.back()))
        text.chop(1);
    return text;
}

bool TakeFront(QStringView& text, QStringView mark) {
    if (mark.isEmpty() || !text.startsWith(mark))
        return false;
    text = Trimmed(text.sliced(mark.size()));
    return true;
}

bool TakeBack(QStringView& text, QStringView mark) {
    if (mark.isEmpty() || !text.endsWith(mark))
        return false;
    text = Trimmed(text.chopped(mark.size()));
    return true;
}

qsizetype DigitsAt(QStringView text, qsizetype at) {
    qsizetype end = at;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return end - at;
}

void AppendDigits(std::string& plain, QStringView digits) {
    for (const QChar c : digits)
        plain += char(c.unicode());
}

struct TMagnitude {
    double Value = 0;
    bool IsGrouped = false;
    bool HasDecimals = false;
    bool HasExponent = false;
};

/// Digits, grouped by threes with the region's separator or not at all, with decimals and an exponent.
std::optional<TMagnitude> ParseMagnitude(QStringView text, const TXLSLocale& locale) {
    TMagnitude magnitude;
    std::string plain;
    const qsizetype whole = DigitsAt(text, 0);
    AppendDigits(plain, text.first(whole));
    qsizetype at = whole;
    const QChar group = locale.ThousandSeparator;
    const auto isGroupSeparator = [&](QChar c) { return c == group || (IsSpace(group) && IsSpace(c)); };
    // A separator that does not group by threes makes the text no number: "1,5" where the comma groups.
    while (at < text.size() && isGroupSeparator(text[at])) {
        if (whole == 0 || whole > GroupDigits || text[0] == u'0' || DigitsAt(text, at + 1) != GroupDigits)
            return std::nullopt;
        AppendDigits(plain, text.sliced(at + 1, GroupDigits));
        at += 1 + GroupDigits;
        magnitude.IsGrouped = true;
    }
    if (at < text.size() && text[at] == locale.DecimalSeparator) {
        const qsizetype decimals = DigitsAt(text, at + 1);
        plain += '.';
        AppendDigits(plain, text.sliced(at + 1, decimals));
        at += 1 + decimals;
        magnitude.HasDecimals = decimals > 0;
    }
    if (plain.empty() || plain == ".")
        return std::nullopt;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E') && !magnitude.IsGrouped) {
        qsizetype exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == u'+' || text[exponent] == u'-'))
            ++exponent;
        const qsizetype digits = DigitsAt(text, exponent);
        if (digits == 0)
            return std::nullopt;
        plain += 'e';
        if (text[at + 1] == u'-')
            plain += '-';
        AppendDigits(plain, text.sliced(exponent, digits));
        at = exponent + digits;
        magnitude.HasExponent = true;
    }
    if (at != text.size())
        return std::nullopt;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), magnitude.Value);
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(magnitude.Value))
        return std::nullopt;
    return magnitude;
}

/// "1 1/2", or "3/4" without the whole part.
std::optional<TTypedNumber> ParseFraction(QStringView text, bool hasWholePart) {
    qsizetype at = 0;
    double value = 0;
    if (hasWholePart) {
        const qsizetype whole = DigitsAt(text, 0);
        if (whole == 0 || whole > LongestNumerator || whole == text.size() || !IsSpace(text[whole]))
            return std::nullopt;
        value = text.first(whole).toDouble();
        at = whole;
        while (at < text.size() && IsSpace(text[at]))
            ++at;
    }
    const qsizetype numerator = DigitsAt(text, at);
    if (numerator == 0 || numerator > LongestNumerator || at + numerator == text.size() || text[at + numerator] != u'/')
        return std::nullopt;
    const qsizetype below = at + numerator + 1;
    const qsizetype denominator = DigitsAt(text, below);
    if (denominator == 0 || denominator > LongestDenominator || below + denominator != text.size())
        return std::nullopt;
    const int divisor = text.sliced(below, denominator).toInt();
    if (divisor == 0)
        return std::nullopt;
    value += text.sliced(at, numerator).toDouble() / divisor;
    const QString places(denominator, u'?');
    return TTypedNumber{value, "# " + places + u'/' + places};
}

QString AmountMask(const TXLSLocale& locale, bool hasDecimals, bool isAfter, bool inParentheses) {
    QString sign = locale.CurrencyString;
    sign = u'"' + sign.remove(u'"') + u'"';
    const QString digits = hasDecimals ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0");
    const QString positive = isAfter ? digits + u' ' + sign : sign + digits;
    return inParentheses ? positive + "_);(" + positive + u')' : positive;
}

} // namespace

std::optional<TTypedNumber> ReadTypedNumber(QStringView text, const TXLSLocale& locale) {
    text = Trimmed(text);
    if (text.isEmpty() || text.size() > LongestNumber || !std::ranges::any_of(text, IsDigit))
        return std::nullopt;
    const bool inParentheses = text.size() > 2 && text.front() == u'(' && text.back() == u')';
    if (inParentheses)
        text = Trimmed(text.sliced(1).chopped(1));
    bool isNegative = inParentheses;
    bool hasSign = inParentheses;
    bool isAmount = false;
    // The sign may stand on either side of the currency's: "-$5", "$-5".
    for (bool taken = true; taken;) {
        taken = false;
        if (!hasSign && (text.startsWith(u'-') || text.startsWith(u'+'))) {
            isNegative = text.front() == u'-';
            hasSign = taken = true;
            text = Trimmed(text.sliced(1));
        }
        if (!isAmount && TakeFront(text, locale.CurrencyString))
            isAmount = taken = true;
    }
    const bool isAmountAfter = !isAmount && TakeBack(text, locale.CurrencyString);
    isAmount = isAmount || isAmountAfter;
    const bool isPercentage = !isAmount && TakeBack(text, u"%");
    if (text.contains(u'/')) {
        std::optional<TTypedNumber> fraction =
            isAmount || isPercentage ? std::nullopt : ParseFraction(text, /*hasWholePart=*/true);
        if (fraction && isNegative)
            fraction->Value = -fraction->Value;
        return fraction;
    }
    const std::optional<TMagnitude> magnitude = ParseMagnitude(text, locale);
    if (!magnitude || (magnitude->HasExponent && (isAmount || isPercentage)))
        return std::nullopt;
    TTypedNumber number{isNegative ? -magnitude->Value : magnitude->Value, {}};
    if (number.Value == 0)
        number.Value = 0; // no negative zero
    if (isPercentage) {
        number.Value /= 100;
        number.Mask = magnitude->HasDecimals ? QStringLiteral("0.00%") : QStringLiteral("0%");
    } else if (isAmount) {
        number.Mask = AmountMask(locale, magnitude->HasDecimals, isAmountAfter, inParentheses);
    } else if (magnitude->HasExponent) {
        number.Mask = QStringLiteral("0.00E+00");
    } else if (magnitude->IsGrouped) {
        const QString digits = magnitude->HasDecimals ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0");
        number.Mask = inParentheses ? digits + "_);(" + digits + u')' : digits;
    }
    return number;
}

std::optional<TTypedNumber> ReadTypedFraction(QStringView text) {
    text = Trimmed(text);
    const bool isNegative = text.startsWith(u'-');
    std::optional<TTypedNumber> fraction = ParseFraction(isNegative ? text.sliced(1) : text, false);
    if (fraction && isNegative)
        fraction->Value = -fraction->Value;
    return fraction;
}
