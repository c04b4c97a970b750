#include "spreadsheet/engine/formatting/NumberFormatBuilder.h"

#include "base/Errors.h"

#include <QLocale>
#include <map>

namespace {

/// In the order of TXLSNumFmtFractions.
constexpr const char* FractionMasks[] = {"",    "?/?", R"(??/??)", R"(???/???)", "?/2",
                                         "?/4", "?/8", "?/16",     "?/10",       "?/100"};

const std::map<uint32_t, const char*> ColorCodes = {
    {0x000000, "[Black]"},  {0xFF0000, "[Red]"},  {0x008000, "[Green]"},   {0xFFFF00, "[Yellow]"},
    {0x800080, "[Purple]"}, {0x0000FF, "[Blue]"}, {0xFF00FF, "[Fuchsia]"}, {0xFFFFFF, "[White]"},
};

// [MS-LCID] 2.2
const std::map<int, const char*> LocaleNames = {
    {0x0401, "ar_SA"}, {0x0402, "bg_BG"}, {0x0403, "ca_ES"}, {0x0404, "zh_TW"}, {0x0405, "cs_CZ"}, {0x0406, "da_DK"},
    {0x0407, "de_DE"}, {0x0408, "el_GR"}, {0x0409, "en_US"}, {0x040A, "es_ES"}, {0x040B, "fi_FI"}, {0x040C, "fr_FR"},
    {0x040D, "he_IL"}, {0x040E, "hu_HU"}, {0x040F, "is_IS"}, {0x0410, "it_IT"}, {0x0411, "ja_JP"}, {0x0412, "ko_KR"},
    {0x0413, "nl_NL"}, {0x0414, "nb_NO"}, {0x0415, "pl_PL"}, {0x0416, "pt_BR"}, {0x0418, "ro_RO"}, {0x0419, "ru_RU"},
    {0x041A, "hr_HR"}, {0x041B, "sk_SK"}, {0x041D, "sv_SE"}, {0x041E, "th_TH"}, {0x041F, "tr_TR"}, {0x0421, "id_ID"},
    {0x0422, "uk_UA"}, {0x0424, "sl_SI"}, {0x0425, "et_EE"}, {0x0426, "lv_LV"}, {0x0427, "lt_LT"}, {0x042A, "vi_VN"},
    {0x0439, "hi_IN"}, {0x043E, "ms_MY"}, {0x0804, "zh_CN"}, {0x0807, "de_CH"}, {0x0809, "en_GB"}, {0x080A, "es_MX"},
    {0x080C, "fr_BE"}, {0x0813, "nl_BE"}, {0x0816, "pt_PT"}, {0x0C04, "zh_HK"}, {0x0C07, "de_AT"}, {0x0C09, "en_AU"},
    {0x0C0A, "es_ES"}, {0x0C0C, "fr_CA"}, {0x1004, "zh_SG"}, {0x1009, "en_CA"}, {0x100C, "fr_CH"}, {0x1409, "en_NZ"},
    {0x1809, "en_IE"}, {0x1C09, "en_ZA"}, {0x2C0A, "es_AR"}, {0x4009, "en_IN"},
};

/// How a locale writes an amount.
struct TCurrency {
    QString Symbol;
    bool AfterNumber = false;
    bool Spaced = false;
};

TCurrency CurrencyOf(int lcid, const TXLSLocale& userLocale) {
    const auto name = LocaleNames.find(lcid);
    if (name == LocaleNames.end())
        return {userLocale.CurrencyString, userLocale.CurrencyAfterNumber, userLocale.CurrencyAfterNumber};
    const QLocale locale(QString::fromLatin1(name->second));
    const QString sample = locale.toCurrencyString(1, QStringLiteral("$"));
    return {locale.currencySymbol(), sample.indexOf(u'$') > sample.indexOf(locale.toString(1)),
            std::ranges::any_of(sample, [](QChar c) { return c.isSpace(); })};
}

QString WithCurrency(const QString& number, const TCurrency& currency) {
    // Unescaped, the letters of a symbol such as "CHF" would be read as parts of a date.
    QString symbol;
    for (const QChar c : currency.Symbol)
        symbol.append(u'\\').append(c);
    if (!currency.AfterNumber)
        return symbol + (currency.Spaced ? " " : "") + number;
    if (!currency.Spaced)
        return number + symbol;
    const bool isSign = currency.Symbol.size() == 1 && currency.Symbol[0].isSymbol();
    return number + "\\ " + (isSign ? currency.Symbol : symbol);
}

} // namespace

QString TXLSCmdFormatNumber::BuildFormat(const TXLSLocale& userLocale) const {
    if (NegativeColor && !ColorCodes.contains(*NegativeColor))
        throw EError("Invalid negative color");
    const QString digits = Decimals > 0 ? "0." + QString(Decimals, u'0') : QStringLiteral("0");
    if (Percentage)
        return digits + "%";
    if (Scientific)
        return digits + "E+00";
    if (Fractions != xnffNone)
        return QStringLiteral("#\" \"") + FractionMasks[size_t(Fractions)];

    QString number = Thousands ? "#,##" + digits : digits;
    if (CurrencySymbolLCID)
        number = WithCurrency(number, CurrencyOf(*CurrencySymbolLCID, userLocale));
    if (!NegativeColor)
        return number;
    const QString pattern = NegativeColorShowSign ? R"(%1_ ;%2\-%1\ )" : "%1;%2%1";
    return pattern.arg(number, QLatin1String(ColorCodes.at(*NegativeColor)));
}
