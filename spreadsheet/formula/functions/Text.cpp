#include "base/CodePages.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/functions/Wildcards.h"
#include "spreadsheet/formula/maths/Decimals.h"

#include <QLocale>

namespace {

void RequireFits(int64_t length) {
    Require(length <= MaxTextLength, errValue);
}

/// LEFT and RIGHT take one character unless told otherwise.
int CharacterCount(const TCall& call) {
    Require(call.Number(1) >= 0, errValue);
    return call.Count() > 1 ? call.Integer(1) : 1;
}

/// Case changes one character at a time, so that a text keeps its length.
QString Mapped(QString text, QChar (*map)(QChar)) {
    std::ranges::transform(text, text.begin(), map);
    return text;
}

QString DoConcatenate(const TCall& call) {
    QString text;
    for (int i = 0; i < call.Count(); ++i) {
        text += call.Text(i);
        RequireFits(text.size());
    }
    return text;
}

QString DoMid(const QString& text, int start, int count, const TCall& call) {
    Require(start >= 1 && call.Number(2) >= 0, errValue);
    return text.mid(start - 1, count);
}

QString DoRept(const QString& text, int count, const TCall& call) {
    Require(call.Number(1) >= 0, errValue);
    RequireFits(text.size() * count);
    return text.repeated(count);
}

QString DoProper(QString text) {
    bool isInWord = false;
    for (QChar& c : text)
        c = std::exchange(isInWord, c.isLetter()) ? c.toLower() : c.toUpper();
    return text;
}

// Codes are those of Windows-1252.
QString DoChar(int code) {
    Require(code >= 1 && code <= UINT8_MAX, errValue);
    const auto byte = uint8_t(code);
    const QString text = DecodeText({&byte, 1}, CodePage::Ansi);
    return text == QChar(QChar::ReplacementCharacter) ? QString(QChar(code)) : text;
}

int DoCode(const QString& text) {
    Require(!text.isEmpty(), errValue);
    return text[0].unicode() <= UINT8_MAX ? text[0].unicode() : uint8_t(EncodeText(text.left(1), CodePage::Ansi).at(0));
}

QString DoReplace(const QString& text, int start, int count, const QString& replacement) {
    Require(start >= 1 && count >= 0, errValue);
    const QString result = text.left(start - 1) + replacement + text.mid(start - 1 + count);
    RequireFits(result.size());
    return result;
}

QString DoSubstitute(const QString& text, const QString& old, const QString& replacement, int instance,
                     const TCall& call) {
    const bool replacesAll = call.Count() < 4;
    Require(replacesAll || instance >= 1, errValue);
    QString result;
    qsizetype done = 0;
    for (qsizetype at = old.isEmpty() ? -1 : text.indexOf(old); at >= 0;
         at = text.indexOf(old, at + (replacesAll ? old.size() : 1))) {
        if (!replacesAll && --instance != 0)
            continue;
        result.append(QStringView(text).sliced(done, at - done)).append(replacement);
        done = at + old.size();
        RequireFits(result.size());
    }
    result.append(QStringView(text).sliced(done));
    RequireFits(result.size());
    return result;
}

template <bool IsPattern> TValue DoSearch(const QString& wanted, const QString& text, const TCall& call) {
    const int start = call.Count() > 2 ? call.Integer(2) : 1;
    if (start < 1 || start > text.size() + 1)
        return errValue;
    const QStringView rest = QStringView(text).sliced(start - 1);
    const qsizetype found = wanted.isEmpty() ? 0 : IsPattern ? TWildcardMask(wanted).Find(rest) : rest.indexOf(wanted);
    return found < 0 ? TValue(errValue) : int(found) + start;
}

TValue DoText(const TValue& value, const QString& mask, const TCall& call) {
    if (value.IsError())
        return value;
    const TValue number = value.IsBoolean() ? errValue : ValueAsFloat(value, call.Conventions());
    if (mask.isEmpty() && number.IsNumber())
        return QString();
    return call.Book().Format(number.IsNumber() ? number : ValueAsString(value, call.Conventions()), mask);
}

TValue DoValue(const TValue& value, const TCall& call) {
    return value.IsBoolean() ? errValue : ValueAsFloat(value, call.Conventions());
}

/// The first argument, rounded to the decimals that the second asks for.
struct TFixedNumber {
    /// In the United States' form, the separators are the comma and the point whatever the locale.
    TFixedNumber(const TCall& call, bool isGrouped, bool isUnitedStatesForm = false);

    bool IsNegative = false;
    /// Without the sign.
    QString Digits;
};

TFixedNumber::TFixedNumber(const TCall& call, bool isGrouped, bool isUnitedStatesForm) {
    constexpr int MaxDecimals = 127;
    constexpr int GroupSize = 3;
    const TXLSLocale& locale = call.Conventions().Locale;
    const int decimals = call.Count() > 1 ? call.Integer(1) : 2;
    Require(decimals <= MaxDecimals, errValue);
    const double rounded = RoundDecimal(call.Number(0), decimals);
    const QString plain = QString::number(std::abs(rounded), 'f', QLocale::FloatingPointShortest);
    IsNegative = rounded < 0;
    Digits = plain.section(u'.', 0, 0);
    for (qsizetype at = Digits.size() - GroupSize; isGrouped && at > 0; at -= GroupSize)
        Digits.insert(at, isUnitedStatesForm ? QString(u',') : QString(locale.ThousandSeparator));
    if (decimals > 0)
        Digits += (isUnitedStatesForm ? QString(u'.') : QString(locale.DecimalSeparator)) +
                  plain.section(u'.', 1).leftJustified(decimals, u'0', true);
}

QString DoFixed(const TCall& call) {
    const TFixedNumber number(call, !call.Boolean(2));
    return number.IsNegative ? u'-' + number.Digits : number.Digits;
}

QString DoDollar(const TCall& call) {
    const TXLSLocale& locale = call.Conventions().Locale;
    const TFixedNumber number(call, true);
    const QString amount = locale.CurrencyAfterNumber ? number.Digits + u' ' + locale.CurrencyString
                                                      : locale.CurrencyString + number.Digits;
    if (!number.IsNegative)
        return amount;
    return locale.CurrencyString == u"$" ? u'(' + amount + u')' : u'-' + amount;
}

/// Always in dollars with the separators of the United States, whatever the workbook's locale.
QString DoUsDollar(const TCall& call) {
    const TFixedNumber number(call, true, true);
    return number.IsNegative ? u"($"_qs + number.Digits + u')' : u'$' + number.Digits;
}

// Phonetic readings are not kept, and a cell without one gives its own text.
TValue DoT(const TXLSCellsSource& source) {
    const TValue value = source.At(0);
    return value.IsText() || value.IsError() ? value : QString();
}

} // namespace

TRoutines TextRoutines() {
    return {
        {"CONCATENATE", DoConcatenate},
        {"LEFT LEFTB", [](const QString& text, const TCall& call) { return text.left(CharacterCount(call)); }},
        {"RIGHT RIGHTB", [](const QString& text, const TCall& call) { return text.right(CharacterCount(call)); }},
        {"MID MIDB", DoMid},
        {"LEN LENB", [](const QString& text) { return int(text.size()); }},
        {"REPT", DoRept},
        {"LOWER", [](const QString& text) { return Mapped(text, [](QChar c) { return c.toLower(); }); }},
        {"UPPER", [](const QString& text) { return Mapped(text, [](QChar c) { return c.toUpper(); }); }},
        {"PROPER", DoProper},
        {"TRIM", [](const QString& text) { return text.split(u' ', Qt::SkipEmptyParts).join(u' '); }},
        {"CLEAN", [](QString text) { return text.removeIf([](QChar c) { return c < u' '; }); }},
        {"EXACT", [](const QString& first, const QString& second) { return first == second; }},
        {"CHAR", DoChar},
        {"CODE", DoCode},
        {"REPLACE REPLACEB", DoReplace},
        {"SUBSTITUTE", DoSubstitute},
        {"FIND FINDB", DoSearch<false>},
        {"SEARCH SEARCHB", DoSearch<true>},
        {"TEXT", DoText},
        {"VALUE", DoValue},
        {"FIXED", DoFixed},
        {"DOLLAR", DoDollar},
        {"USDOLLAR", DoUsDollar},
        {"T PHONETIC", DoT},
    };
}
