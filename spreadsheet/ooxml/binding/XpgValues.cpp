#include "spreadsheet/ooxml/binding/XpgValues.h"

#include "base/Dates.h"
#include "base/XmlTokenizer.h"

#include <QLocale>
#include <charconv>

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && uint8_t(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && uint8_t(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

template <class T, class... TBase> std::optional<T> ParseNumber(std::string_view text, TBase... base) {
    text = Trimmed(text);
    const char* end = text.data() + text.size();
    T value = 0;
    const auto [stop, error] = std::from_chars(text.data() + text.starts_with('+'), end, value, base...);
    return stop == end && error == std::errc() ? std::optional(value) : std::nullopt;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    constexpr int LowerCaseBit = 0x20;
    return std::ranges::equal(a, b, [](char x, char y) { return (x | LowerCaseBit) == (y | LowerCaseBit); });
}

/// Strict files write "75%" where transitional ones write 75000, or 75 in a chart.
int64_t ParsePercentage(TXpgText text) {
    constexpr double Largest = 1e6;
    if (!text.Bytes.ends_with('%'))
        return 0;
    const double percent = XpgTryStrToFloat(text.Bytes.substr(0, text.Bytes.size() - 1)).value_or(0);
    return std::llrint(std::clamp(percent, -Largest, Largest) * (text.Schema == TXpgNamespace::Drawing ? 1000 : 1));
}

} // namespace

std::optional<int64_t> XpgTryStrToInt(std::string_view text, int base) {
    return ParseNumber<int64_t>(text, base);
}

std::optional<double> XpgTryStrToFloat(std::string_view text) {
    const std::optional<double> value = ParseNumber<double>(text);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<bool> XpgTryStrToBool(std::string_view text) {
    text = Trimmed(text);
    if (text == "1" || EqualsIgnoringCase(text, "true"))
        return true;
    if (text == "0" || EqualsIgnoringCase(text, "false"))
        return false;
    return std::nullopt;
}

std::optional<double> TryXmlStrToDateTime(std::string_view text) {
    constexpr qsizetype DateLength = 10;
    const QString written = FromUtf8(Trimmed(text));
    const QDate date = QDate::fromString(written.left(DateLength), Qt::ISODate);
    QString clock = date.isValid() ? written.mid(DateLength) : written;
    if (clock.startsWith(u'T') || clock.startsWith(u' '))
        clock.remove(0, 1);
    const auto zone = std::ranges::find_if(clock, [](QChar c) { return c == u'Z' || c == u'+' || c == u'-'; });
    clock.truncate(zone - clock.begin());
    const QTime time = clock.isEmpty() && date.isValid() ? QTime(0, 0) : QTime::fromString(clock, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return DateTimeToSerial(QDateTime(date.isValid() ? date : QDate(1899, 12, 30), time, Qt::UTC));
}

QString XpgDecodeString(std::string_view text) {
    constexpr size_t EscapeLength = 7;
    QString decoded;
    for (size_t at = text.find("_x"); at != text.npos && at + EscapeLength <= text.size(); at = text.find("_x", at)) {
        const char* digits = text.data() + at + 2;
        uint16_t code = 0;
        if (digits[4] != '_' || std::from_chars(digits, digits + 4, code, 16).ptr != digits + 4) {
            ++at;
            continue;
        }
        decoded += FromUtf8(text.substr(0, at));
        decoded += QChar(code);
        text.remove_prefix(at + EscapeLength);
        at = 0;
    }
    return decoded.isEmpty() ? FromUtf8(text) : decoded + FromUtf8(text);
}

bool XpgAssign(int64_t& member, TXpgText text) {
    const std::optional<int64_t> value = XpgTryStrToInt(text.Bytes);
    member = value ? *value : ParsePercentage(text);
    return true;
}

bool XpgAssign(int& member, TXpgText text) {
    int64_t wide = 0;
    XpgAssign(wide, text);
    member = std::in_range<int>(wide) ? int(wide) : 0;
    return true;
}

bool XpgAssign(double& member, TXpgText text) {
    member = XpgTryStrToFloat(text.Bytes).value_or(0);
    return true;
}

bool XpgAssign(bool& member, TXpgText text) {
    member = XpgTryStrToBool(text.Bytes).value_or(text.IsDrawingML() && member);
    return true;
}

bool XpgAssign(TXpgSwitch& member, TXpgText text) {
    member.IsOn = XpgTryStrToBool(text.Bytes).value_or(true);
    return true;
}

bool XpgAssign(TXpgHex& member, TXpgText text) {
    member.Value = ParseNumber<uint32_t>(text.Bytes, 16).value_or(0);
    return true;
}

bool XpgAssign(QString& member, TXpgText text) {
    member = text.Schema == TXpgNamespace::Spreadsheet ? XpgDecodeString(text.Bytes) : FromUtf8(text.Bytes);
    return true;
}

bool XpgAssign(std::string& member, TXpgText text) {
    member.assign(text.Bytes);
    return true;
}

bool XpgAssign(QStringList& member, TXpgText text) {
    return XpgAssign(member.emplace_back(), text);
}

TXpgLiterals TXpgLiterals::OfEnumerators(std::string_view enumerators) {
    TXpgLiterals known = {};
    known.FLowerFirst = true;
    while (!enumerators.empty()) {
        const size_t start = enumerators.find_first_not_of(", abcdefghijklmnopqrstuvwxyz");
        const size_t end = std::min(enumerators.find(',', start), enumerators.size());
        known.FLiterals.push_back(enumerators.substr(start, end - start));
        enumerators.remove_prefix(end);
    }
    return known;
}

int TXpgLiterals::Find(std::string_view literal) const {
    for (size_t i = 0; i < FLiterals.size(); ++i)
        if (EqualsIgnoringCase(FLiterals[i], literal))
            return int(i);
    return -1;
}

QString TXpgLiterals::Literal(int ordinal) const {
    if (size_t(ordinal) >= FLiterals.size())
        return {};
    QString literal = FromUtf8(FLiterals.at(size_t(ordinal)));
    if (FLowerFirst && !literal.isEmpty())
        literal[0] = literal[0].toLower();
    return literal;
}

QString XpgBoolToStr(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString XpgRgbToStr(uint32_t value) {
    return QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
}

QString XpgFloatToStr(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString XpgDateTimeToStr(double days) {
    const QDateTime moment = SerialToDateTime(days);
    if (!moment.isValid())
        return {};
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QString XpgEncodeString(const QString& text) {
    QString encoded;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        // A "_x" that would read as an escape is itself escaped, by its underscore.
        const bool looksEscaped = c == u'_' && at + 6 < text.size() && text[at + 1] == u'x' && text[at + 6] == u'_' &&
                                  std::all_of(text.begin() + at + 2, text.begin() + at + 6, [](QChar digit) {
                                      return digit.isDigit() || QStringLiteral("abcdefABCDEF").contains(digit);
                                  });
        // XML would read a carriage return as a line feed.
        const bool isControl = c < 0x20 && c != u'\t' && c != u'\n';
        if (looksEscaped || isControl || c == 0xFFFE || c == 0xFFFF)
            encoded += QStringLiteral("_x%1_").arg(int(c), 4, 16, QLatin1Char('0')).toUpper().replace(u'X', u'x');
        else
            encoded += QChar(c);
    }
    return encoded;
}
