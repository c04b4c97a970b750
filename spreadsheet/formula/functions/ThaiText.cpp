#include "spreadsheet/formula/functions/Routines.h"

namespace {

constexpr std::array<std::u16string_view, 10> Digits = {u"ศูนย์", u"หนึ่ง", u"สอง", u"สาม", u"สี่",
                                                        u"ห้า",  u"หก",  u"เจ็ด", u"แปด", u"เก้า"};
constexpr std::array<std::u16string_view, 6> Places = {u"", u"สิบ", u"ร้อย", u"พัน", u"หมื่น", u"แสน"};
constexpr std::u16string_view Million = u"ล้าน";
/// One in the units place after other digits, and two in the tens place.
constexpr std::u16string_view UnitOne = u"เอ็ด";
constexpr std::u16string_view TwentyPrefix = u"ยี่";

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

} // namespace

TRoutines ThaiTextRoutines() {
    return {
        {"BAHTTEXT", DoBahtText},
    };
}
