#pragma once

#include <QStringList>
#include <optional>
#include <string_view>

class QLocale;

/// What the same day's number differs by in the two date systems.
constexpr int DaysFrom1900To1904 = 1462;

/// The regional settings that a workbook shows and reads values with. A new one is American.
struct TXLSLocale {
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QChar ListSeparator = u',';
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';

    /// As number-format masks.
    QString ShortDateFormat = "m/d/yyyy";
    QString LongDateFormat = "dddd, mmmm d, yyyy";
    QString LongTimeFormat = "h:mm:ss AM/PM";

    QStringList ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QStringList LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};

    /// From Sunday.
    QStringList ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QStringList LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

    QString CurrencyString = "$";
    bool CurrencyAfterNumber = false;
    bool UsesLetterPaper = true;

    QString StrTRUE = "TRUE";
    QString StrFALSE = "FALSE";

    static TXLSLocale From(const QLocale& locale);
    static const TXLSLocale& System();

    const QString& BooleanText(bool value) const { return value ? StrTRUE : StrFALSE; }

    /// Between the columns of an array constant.
    QChar ColSeparator() const { return DecimalSeparator == u',' ? u'\\' : u','; }

    /// The shortest text of at most 15 significant digits: "0.1", "1E15", "1.5E-7".
    QString FloatToStr(double value) const;

    /// A finite decimal number, perhaps with an exponent.
    std::optional<double> TryStrToFloat(QStringView text) const;

    /// A number with the currency symbol on its usual side.
    std::optional<double> TryStrToCurrencyValue(QStringView text) const;

    /// A date in the order of ShortDateFormat, a time of day, or both; in days since 1899-12-30.
    std::optional<double> TryStrToDateTime(QStringView text) const;
};

/// Room for any text that WriteGeneralFloat gives.
constexpr size_t GeneralFloatSize = 32;

/// FloatToStr without an allocation. Returns the end of the text.
char* WriteGeneralFloat(char* out, double value, char decimalSeparator);

/// TryStrToFloat for ASCII text.
std::optional<double> ParseFloat(std::string_view text, char decimalSeparator = '.');
