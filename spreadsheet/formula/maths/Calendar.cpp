#include "spreadsheet/formula/maths/Calendar.h"

#include <QDate>
#include <cmath>

namespace {

constexpr int LastYear = 9999;
constexpr int PhantomLeapDay = 60;
constexpr qint64 JulianDay18991230 = 2415019;
constexpr int DaysFrom1900To1904 = 1462;

bool IsFebruaryEnd(const TCivilDate& date) {
    return date.Month == 2 && TSerialCalendar::IsMonthEnd(date);
}

int Difference360(const TCivilDate& start, const TCivilDate& end) {
    return (end.Year - start.Year) * 360 + (end.Month - start.Month) * 30 + end.Day - start.Day;
}

} // namespace

bool TSerialCalendar::Contains(double serial) const {
    constexpr int DaysToYear10000 = 2958466;
    return serial >= 0 && serial < DaysToYear10000 - (FDate1904 ? DaysFrom1900To1904 : 0);
}

TCivilDate TSerialCalendar::Date(int serial) const {
    if (FDate1904)
        serial += DaysFrom1900To1904;
    else if (serial == 0)
        return {1900, 1, 0};
    else if (serial == PhantomLeapDay)
        return {1900, 2, 29};
    else if (serial < PhantomLeapDay)
        ++serial;
    TCivilDate date;
    QDate::fromJulianDay(JulianDay18991230 + serial).getDate(&date.Year, &date.Month, &date.Day);
    return date;
}

double TSerialCalendar::Serial(double year, double month, double day) const {
    const double years = std::floor((month - 1) / MonthsPerYear);
    year += years;
    month -= years * MonthsPerYear;
    if (!(year >= 1 && year <= LastYear + 1 && month >= 1 && month <= MonthsPerYear))
        return -1;
    const auto first = double(QDate(int(year), int(month), 1).toJulianDay() - JulianDay18991230);
    return first + day - 1 - (FDate1904 ? DaysFrom1900To1904 : first <= PhantomLeapDay);
}

int TSerialCalendar::Weekday(int serial) const {
    constexpr int WeekdayOfDay0 = 5;
    return (serial + WeekdayOfDay0 + (FDate1904 ? DaysFrom1900To1904 : 0)) % DaysPerWeek;
}

int TSerialCalendar::AddMonths(int serial, int months, bool toMonthEnd) const {
    const TCivilDate date = Date(serial);
    const double month = double(date.Month) + months;
    const double monthEnd = Serial(date.Year, month + 1, 0);
    return int(toMonthEnd ? monthEnd : std::min(monthEnd, Serial(date.Year, month, date.Day)));
}

int TSerialCalendar::Days360(int start, int end, bool european) const {
    TCivilDate first = Date(start);
    TCivilDate last = Date(end);
    if (first.Day == 31 || (!european && IsFebruaryEnd(first)))
        first.Day = 30;
    if (last.Day == 31 && (european || first.Day == 30))
        last.Day = 30;
    return Difference360(first, last);
}

int TSerialCalendar::Days(int start, int end, TDayCount basis) const {
    if (basis == TDayCount::European30_360)
        return Days360(start, end, true);
    if (basis != TDayCount::Us30_360)
        return end - start;
    TCivilDate first = Date(start);
    TCivilDate last = Date(end);
    if ((IsFebruaryEnd(first) && IsFebruaryEnd(last)) || (last.Day == 31 && first.Day >= 30))
        last.Day = 30;
    if (first.Day == 31 || IsFebruaryEnd(first))
        first.Day = 30;
    return Difference360(first, last);
}

double TSerialCalendar::YearFraction(int start, int end, TDayCount basis) const {
    if (start > end)
        std::swap(start, end);
    const double year = basis == TDayCount::Actual      ? ActualYearLength(start, end)
                        : basis == TDayCount::Actual365 ? 365
                                                        : 360;
    return Days(start, end, basis) / year;
}

int TSerialCalendar::DaysInMonth(int year, int month) {
    return QDate(year, month, 1).daysInMonth();
}

// Up to a year has 366 days when it touches a leap day; a longer time has the average of the years that it touches.
double TSerialCalendar::ActualYearLength(int start, int end) const {
    const TCivilDate first = Date(start);
    const TCivilDate last = Date(end);
    if (last > TCivilDate{first.Year + 1, first.Month, first.Day})
        return (Serial(last.Year + 1, 1, 1) - Serial(first.Year, 1, 1)) / (last.Year - first.Year + 1);
    const auto touchesLeapDay = [&](int year) {
        const TCivilDate leapDay{year, 2, 29};
        return QDate::isLeapYear(year) && (first.Year == last.Year || (first <= leapDay && leapDay <= last));
    };
    return touchesLeapDay(first.Year) || touchesLeapDay(last.Year) ? 366 : 365;
}
