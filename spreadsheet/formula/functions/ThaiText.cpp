#include "spreadsheet/formula/functions/Routines.h"

#include <charconv>

namespace {

constexpr std::array<std::u16string_view, 10> Digits = {u"ศูนย์", u"หนึ่ง", u"สอง", u"สาม", u"สี่",
                                                        u"ห้า",  u"หก",  u"เจ็ด", u"แปด", u"เก้า"};
constexpr std::array<std::u16string_view, 6> Places = {u"", u"สิบ", u"ร้อย", u"พัน", u"หมื่น", u"แสน"};
constexpr std::u16string_view Million = u"ล้าน";
/// One in the units place after other digits, and two in the tens place.
constexpr std::u16string_view UnitOne = u"เอ็ด";
constexpr std::u16string_view TwentyPrefix = u"ยี่";
constexpr std::u16string_view Minus = u"ลบ";
constexpr std::u16string_view Point = u"จุด";
constexpr char16_t ThaiZero = u'\u0E50';

QString Text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

/// A number below a million in words. After other digits, a one in the units place is read differently.
QString GroupWords(int64_t number, bool followsDigits) {
    QString words;
    for (int place = 5; place >= 0; --place) {
        const int64_t power = int64_t(std::pow(10, place));
        const int digit = int(number / power % 10);
        if (digit == 0)
            continue;
        if (place == 1)
            words += (digit == 1 ? QString() : digit == 2 ? Text(TwentyPrefix) : Text(Digits[digit])) + Text(Places[1]);
        else if (place == 0 && digit == 1 && (followsDigits || number > 1))
            words += Text(UnitOne);
        else
            words += Text(Digits[digit]) + Text(Places[place]);
    }
    return words;
}

/// An amount in Thai words: baht, and satang or the word that says there are none.
QString DoBahtText(double amount) {
    const double cents = std::round(std::abs(amount) * 100);
    Require(cents < 1e17);
    const int64_t satang = int64_t(cents) % 100;
    int64_t baht = int64_t(cents) / 100;
    QString words;
    // Each group of six digits is followed by the word for a million once for each group after it.
    std::vector<int64_t> groups;
    for (; baht > 0; baht /= 1000000)
        groups.push_back(baht % 1000000);
    for (size_t i = groups.size(); i-- > 0;) {
        words += GroupWords(groups[i], !words.isEmpty());
        if (i > 0)
            words += Text(Million);
    }
    if (!words.isEmpty())
        words += u"บาท"_qs;
    if (satang > 0)
        words += GroupWords(satang, false) + u"สตางค์"_qs;
    else
        words = (words.isEmpty() ? Text(Digits[0]) + u"บาท"_qs : words) + u"ถ้วน"_qs;
    return amount < 0 && cents > 0 ? u"ลบ"_qs + words : words;
}

/// A number's decimal digits as a cell shows it, to 15 significant digits, without exponent or trailing zeros.
struct TDecimalDigits {
    std::string Whole;
    std::string Fraction;
};

TDecimalDigits DecimalDigits(double number) {
    std::array<char, 32> buffer{};
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::abs(number), std::chars_format::scientific, 14)
            .ptr;
    const std::string_view text(buffer.data(), end);
    const size_t e = text.find('e');
    std::string digits = std::string(text.substr(0, 1)) + std::string(text.substr(2, e - 2));
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (digits == "0")
        return {"0", ""};
    // The first digit stands at the place of the exponent.
    const int wholeLength = exponent + 1;
    if (wholeLength <= 0)
        return {"0", std::string(size_t(-wholeLength), '0') + digits};
    if (size_t(wholeLength) >= digits.size())
        return {digits + std::string(size_t(wholeLength) - digits.size(), '0'), ""};
    return {digits.substr(0, size_t(wholeLength)), digits.substr(size_t(wholeLength))};
}

QString DigitByDigit(std::string_view digits) {
    QString words;
    for (const char digit : digits)
        words += Text(Digits[size_t(digit - '0')]);
    return words;
}

QString Signed(double number, QString words) {
    return number < 0 && words != Text(Digits[0]) ? Text(Minus) + words : words;
}

/// A number in Thai words: the whole part as BAHTTEXT reads the baht, the fraction digit by digit after the point.
QString DoThaiNumString(double number) {
    const TDecimalDigits digits = DecimalDigits(number);
    QString words;
    // Groups of six digits from the right; each is followed by the word for a million once for each group after it.
    const size_t first = (digits.Whole.size() - 1) % 6 + 1;
    for (size_t start = 0, length = first; start < digits.Whole.size(); start += length, length = 6) {
        int64_t group = 0;
        std::from_chars(digits.Whole.data() + start, digits.Whole.data() + start + length, group);
        words += GroupWords(group, !words.isEmpty());
        if (start + length < digits.Whole.size() && !words.isEmpty())
            words += Text(Million);
    }
    if (words.isEmpty())
        words = Text(Digits[0]);
    if (!digits.Fraction.empty())
        words += Text(Point) + DigitByDigit(digits.Fraction);
    return Signed(number, words);
}

/// A number read out one digit at a time.
QString DoThaiNumSound(double number) {
    const TDecimalDigits digits = DecimalDigits(number);
    QString words = DigitByDigit(digits.Whole);
    if (!digits.Fraction.empty())
        words += Text(Point) + DigitByDigit(digits.Fraction);
    return Signed(number, words);
}

/// Whether the text is written in Thai digits alone.
bool DoIsThaiDigit(const QString& text) {
    return !text.isEmpty() && std::ranges::all_of(text, [](QChar character) {
        return character.unicode() >= ThaiZero && character.unicode() <= ThaiZero + 9;
    });
}

} // namespace

TRoutines ThaiTextRoutines() {
    return {
        {"BAHTTEXT", DoBahtText},
        {"THAINUMSTRING", DoThaiNumString},
        {"THAINUMSOUND", DoThaiNumSound},
        {"ISTHAIDIGIT", DoIsThaiDigit},
    };
}
