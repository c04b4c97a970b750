#pragma once

#include <compare>

struct TCivilDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;

    auto operator<=>(const TCivilDate&) const = default;
};

constexpr int MonthsPerYear = 12;
constexpr int DaysPerWeek = 7;
constexpr int SecondsPerDay = 86400;

/// How interest counts the days between two dates, numbered as the functions' "basis" argument is.
enum class TDayCount { Us30_360, Actual, Actual360, Actual365, European30_360 };

/// A workbook's day numbers. In the 1900 system day 1 is 1 January 1900, day 0 the day before it ("0 January"), and
/// day 60 a 29 February that never was. In the 1904 system day 0 is 1 January 1904.
class TSerialCalendar {
public:
    explicit TSerialCalendar(bool date1904 = false) : FDate1904(date1904) {}

    /// From day 0 to the end of the year 9999.
    bool Contains(double serial) const;

    TCivilDate Date(int serial) const;
    /// Months and days outside their range carry into the year. The result may lie outside the calendar.
    double Serial(double year, double month, double day) const;
    int Serial(const TCivilDate& date) const { return int(Serial(date.Year, date.Month, date.Day)); }

    /// Monday is 0.
    int Weekday(int serial) const;

    /// The same day that many months on, or that month's last day when it has no such day or `toMonthEnd` is set.
    int AddMonths(int serial, int months, bool toMonthEnd) const;

    /// The days between two dates where every month has 30, by the rules of DAYS360.
    int Days360(int start, int end, bool european) const;
    /// The days between two dates as securities count them.
    int Days(int start, int end, TDayCount basis) const;
    double YearFraction(int start, int end, TDayCount basis) const;

    static int DaysInMonth(int year, int month);
    static bool IsMonthEnd(const TCivilDate& date) { return date.Day >= DaysInMonth(date.Year, date.Month); }

private:
    double ActualYearLength(int start, int end) const;

    bool FDate1904;
};
