#include "spreadsheet/formula/functions/Routines.h"

namespace {

constexpr char16_t ThaiZero = u'\u0E50';
constexpr int BuddhistEraOffset = 543;
/// A baht is divided into four coins of 25 satang.
constexpr double CoinsPerBaht = 4;

constexpr std::array<std::u16string_view, 7> Weekdays = {u"จันทร์", u"อังคาร", u"พุธ",   u"พฤหัสบดี",
                                                         u"ศุกร์",  u"เสาร์",  u"อาทิตย์"};
constexpr std::array<std::u16string_view, 12> Months = {u"มกราคม",  u"กุมภาพันธ์", u"มีนาคม",    u"เมษายน",
                                                        u"พฤษภาคม", u"มิถุนายน",  u"กรกฎาคม",  u"สิงหาคม",
                                                        u"กันยายน",  u"ตุลาคม",   u"พฤศจิกายน", u"ธันวาคม"};

QString Text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

int Day(double serial, const TCall& call) {
    Require(serial >= 0);
    return call.Day(serial + 0.5 / SecondsPerDay);
}

QString DoThaiDigit(QString text) {
    for (QChar& character : text)
        if (character >= u'0' && character <= u'9')
            character = QChar(char16_t(ThaiZero + (character.unicode() - u'0')));
    return text;
}

/// The vowel signs above and below a consonant and the tone marks, which take no place of their own.
bool IsThaiCombiningMark(QChar character) {
    const char16_t c = character.unicode();
    return c == u'\u0E31' || (c >= u'\u0E34' && c <= u'\u0E3A') || (c >= u'\u0E47' && c <= u'\u0E4E');
}

/// The length as the text is shown: a combining mark counts with the character that it sits on.
int DoThaiStringLength(const QString& text) {
    return int(std::ranges::count_if(text, [](QChar character) { return !IsThaiCombiningMark(character); }));
}

double DoRoundBahtDown(double number) {
    return std::floor(number * CoinsPerBaht) / CoinsPerBaht;
}

double DoRoundBahtUp(double number) {
    return std::ceil(number * CoinsPerBaht) / CoinsPerBaht;
}

int DoThaiYear(double serial, const TCall& call) {
    return call.Calendar().Date(Day(serial, call)).Year + BuddhistEraOffset;
}

QString DoThaiDayOfWeek(double serial, const TCall& call) {
    return Text(Weekdays[size_t(call.Calendar().Weekday(Day(serial, call)))]);
}

QString DoThaiMonthOfYear(double serial, const TCall& call) {
    return Text(Months[size_t(call.Calendar().Date(Day(serial, call)).Month - 1)]);
}

} // namespace

TRoutines ThaiConventionRoutines() {
    return {
        {"THAIDIGIT", DoThaiDigit},
        {"THAISTRINGLENGTH", DoThaiStringLength},
        {"ROUNDBAHTDOWN", DoRoundBahtDown},
        {"ROUNDBAHTUP", DoRoundBahtUp},
        {"THAIYEAR", DoThaiYear},
        {"THAIDAYOFWEEK", DoThaiDayOfWeek},
        {"THAIMONTHOFYEAR", DoThaiMonthOfYear},
    };
}
