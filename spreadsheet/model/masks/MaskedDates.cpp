#include "spreadsheet/model/masks/MaskSection.h"

#include <QDate>
#include <cmath>

namespace {

using enum TMaskEntity;

constexpr int64_t SecondsPerDay = 86400;
constexpr int MaxSecondDecimals = 3;
constexpr int LastDay = 2958465; // 9999-12-31

/// A day number taken apart.
struct TMoment {
    int Year = 1900;
    int Month = 1;
    int Day = 0;
    int Weekday = 0;     ///< From Sunday.
    int64_t Seconds = 0; ///< Since day 0.
};

// The 1900 system begins with a "0 January", and has a 29 February 1900 that never was.
void SetDate(TMoment& moment, int day) {
    constexpr int FalseLeapDay = 60;
    moment.Weekday = (day + 6) % 7;
    if (day > FalseLeapDay) {
        QDate(1899, 12, 30).addDays(day).getDate(&moment.Year, &moment.Month, &moment.Day);
    } else {
        moment.Month = day > 31 ? 2 : 1;
        moment.Day = day > 31 ? day - 31 : day;
    }
}

QString Padded(int64_t number, qsizetype width) {
    return QString::number(number).rightJustified(width, u'0');
}

QString DateItemText(const TMaskData& item, const TMoment& moment, const TXLSLocale& names) {
    const qsizetype length = item.Text.size();
    if (item.Entity == Year)
        return length <= 2 ? Padded(moment.Year % 100, 2) : Padded(moment.Year, 4);
    if (length <= 2)
        return Padded(item.Entity == Month ? moment.Month : moment.Day, length);
    if (item.Entity == Day)
        return (length == 3 ? names.ShortDayNames : names.LongDayNames)[moment.Weekday];
    const QString& month = (length == 3 ? names.ShortMonthNames : names.LongMonthNames)[moment.Month - 1];
    return length == 5 ? month.left(1) : month;
}

QString TimeItemText(const TMaskData& item, const TMoment& moment, bool twelveHours) {
    const qsizetype width = std::min<qsizetype>(item.Text.size(), 2);
    const int hour = moment.Seconds / 3600 % 24;
    switch (item.Entity) {
    case Hour:
        return Padded(twelveHours ? (hour + 11) % 12 + 1 : hour, width);
    case Minute:
        return Padded(moment.Seconds / 60 % 60, width);
    case Second:
        return Padded(moment.Seconds % 60, width);
    case ElapsedHours:
        return Padded(moment.Seconds / 3600, item.Text.size());
    case ElapsedMinutes:
        return Padded(moment.Seconds / 60, item.Text.size());
    case ElapsedSeconds:
        return Padded(moment.Seconds, item.Text.size());
    default:
        return (item.Text.size() > 3 ? item.Text.toUpper() : item.Text).section(u'/', hour / 12, hour / 12);
    }
}

} // namespace

bool WriteMaskedDate(const TMaskSection& section, double value, bool date1904, const TXLSLocale& locale,
                     TMaskedText& out) {
    static const TXLSLocale english;
    const int offset = date1904 ? DaysFrom1900To1904 : 0;
    if (value + offset >= LastDay + 1)
        return false;
    const size_t fraction = section.Find(SecondFraction);
    const int decimals =
        fraction < section.Items.size() ? std::min<int>(section.Items[fraction].Text.size(), MaxSecondDecimals) : 0;
    const int64_t ticksPerSecond = std::llround(std::pow(10.0, decimals));
    const int64_t ticks = std::llround(value * double(SecondsPerDay * ticksPerSecond));
    TMoment moment{.Seconds = ticks / ticksPerSecond};
    SetDate(moment, int(moment.Seconds / SecondsPerDay) + offset);
    const bool twelveHours = section.Has(AmPm);
    // Once the elapsed hours have been shown, a plain "h" shows them too.
    bool showsElapsedHours = false;
    for (const TMaskData& item : section.Items) {
        showsElapsedHours |= item.Entity == ElapsedHours;
        if (item.Entity == SecondFraction)
            out.Text += locale.DecimalSeparator + Padded(ticks % ticksPerSecond, decimals);
        else if (item.Entity == Hour && showsElapsedHours)
            out.Text += Padded(moment.Seconds / 3600, std::min<qsizetype>(item.Text.size(), 2));
        else if (item.Entity >= Hour)
            out.Text += TimeItemText(item, moment, twelveHours);
        else if (item.Entity >= Year)
            out.Text += DateItemText(item, moment, section.EnglishNames ? english : locale);
        else
            out.AddDecoration(item);
    }
    return true;
}
