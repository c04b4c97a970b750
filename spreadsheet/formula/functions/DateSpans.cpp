#include "spreadsheet/formula/functions/Routines.h"

namespace {

int DoEDate(double start, double months, const TCall& call) {
    Require(std::abs(months) < INT_MAX / 2);
    return call.Day(call.Calendar().AddMonths(call.Day(start), int(std::trunc(months)), false));
}

int DoDays(double end, double start, const TCall& call) {
    return call.Day(end) - call.Day(start);
}

/// The whole years, months or days from one date to a later one; the units of two letters leave out the larger parts.
int DoDateDif(double first, double last, const QString& unit, const TCall& call) {
    const TSerialCalendar& calendar = call.Calendar();
    const int startDay = call.Day(first);
    const int endDay = call.Day(last);
    Require(startDay <= endDay);
    const TCivilDate start = calendar.Date(startDay);
    const TCivilDate end = calendar.Date(endDay);
    const bool dayBefore = end.Day < start.Day;
    const int months = (end.Year - start.Year) * MonthsPerYear + end.Month - start.Month - dayBefore;
    const QString upper = unit.toUpper();
    if (upper == u"Y")
        return months / MonthsPerYear;
    if (upper == u"M")
        return months;
    if (upper == u"D")
        return endDay - startDay;
    if (upper == u"YM")
        return months % MonthsPerYear;
    if (upper == u"MD") {
        // The start's day in the month before the end's, carried over when that month is shorter.
        return dayBefore ? endDay - int(calendar.Serial(end.Year, end.Month - 1, start.Day)) : end.Day - start.Day;
    }
    if (upper == u"YD") {
        int year = end.Year;
        if (std::pair(end.Month, end.Day) < std::pair(start.Month, start.Day))
            --year;
        return endDay - int(calendar.Serial(year, start.Month, start.Day));
    }
    throw ECellError{errNum};
}

/// The week of the year, the one of 1 January being the first, with weeks that start on that day (Monday is 0).
int WeekOfYear(int day, int firstWeekday, const TCall& call) {
    const TSerialCalendar& calendar = call.Calendar();
    const int newYear = int(calendar.Serial(calendar.Date(day).Year, 1, 1));
    const int offset = (calendar.Weekday(newYear) - firstWeekday + DaysPerWeek) % DaysPerWeek;
    return (day - newYear + offset) / DaysPerWeek + 1;
}

/// Weeks from Monday; the first holds the year's first Thursday.
int IsoWeek(int day, const TCall& call) {
    const TSerialCalendar& calendar = call.Calendar();
    constexpr int Thursday = 3;
    const int thursday = day - calendar.Weekday(day) + Thursday;
    const int newYear = int(calendar.Serial(calendar.Date(thursday).Year, 1, 1));
    return (thursday - newYear) / DaysPerWeek + 1;
}

int DoWeekNum(double serial, const TCall& call) {
    constexpr int Monday = 0;
    constexpr int Sunday = 6;
    constexpr int Iso = 21;
    const int day = call.Day(serial);
    double type = call.Has(1) ? std::trunc(call.Number(1)) : 1;
    // Excel counts the weeks from Sunday for the return type -1 as well, though its table does not list it.
    if (type == -1)
        type = 1;
    if (type == 1 || type == 2)
        return WeekOfYear(day, type == 1 ? Sunday : Monday, call);
    if (type == Iso)
        return IsoWeek(day, call);
    Require(type >= 11 && type <= 17);
    return WeekOfYear(day, int(type) - 11, call);
}

} // namespace

TRoutines DateSpanRoutines() {
    return {
        {"EDATE", DoEDate},
        {"DAYS", DoDays},
        {"DATEDIF", DoDateDif},
        {"ISOWEEKNUM", [](double serial, const TCall& call) { return IsoWeek(call.Day(serial), call); }},
        {"WEEKNUM", DoWeekNum},
    };
}
