#include "spreadsheet/formula/functions/Collecting.h"
#include "spreadsheet/formula/functions/Routines.h"

#include <QDateTime>
#include <bitset>

namespace {

constexpr int SecondsPerHour = 3600;
constexpr int SecondsPerMinute = 60;

int DoDate(double year, double month, double day, const TCall& call) {
    constexpr int Century = 1900;
    constexpr int LastYear = 9999;
    year = std::floor(year);
    Require(year >= 0 && year <= LastYear && year + (month - 1) / MonthsPerYear < LastYear + 1);
    // Days are a 16-bit number.
    day = day < INT16_MIN || day > INT16_MAX ? INT16_MAX : std::floor(day);
    return call.Day(call.Calendar().Serial(year < Century ? year + Century : year, std::floor(month), day));
}

double DoTime(int hours, int minutes, int seconds) {
    const double total = double(hours) * SecondsPerHour + double(minutes) * SecondsPerMinute + seconds;
    Require(total >= 0 && std::max({hours, minutes, seconds}) <= INT16_MAX);
    return std::fmod(total, SecondsPerDay) / SecondsPerDay;
}

/// A moment counts to the nearest second, which may be the first of the next day.
int NearestDay(double serial, const TCall& call) {
    Require(serial >= 0);
    return call.Day(serial + 0.5 / SecondsPerDay);
}

template <int TCivilDate::*Part> int DatePart(double serial, const TCall& call) {
    return call.Calendar().Date(NearestDay(serial, call)).*Part;
}

template <int Seconds, int Count> int TimePart(double serial, const TCall& call) {
    return int(std::lround((serial - call.Day(serial)) * SecondsPerDay)) / Seconds % Count;
}

int DoWeekday(double serial, int type, const TCall& call) {
    enum TType { FromSunday = 1, FromMonday = 2, FromMondayAsZero = 3, FirstNamedDay = 11, LastNamedDay = 17 };
    const int weekday = call.Calendar().Weekday(NearestDay(serial, call));
    if (call.Count() < 2 || type == FromSunday)
        type = LastNamedDay;
    if (type == FromMonday || type == FromMondayAsZero)
        return weekday + (type == FromMonday);
    Require(type >= FirstNamedDay && type <= LastNamedDay);
    return (weekday + DaysPerWeek - (type - FirstNamedDay)) % DaysPerWeek + 1;
}

double DoNow(const TCall& call) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    return call.Calendar().Serial(today.year(), today.month(), today.day()) +
           now.time().msecsSinceStartOfDay() / 1000.0 / SecondsPerDay;
}

/// A date and time that a text spells, or the error that ends the call.
TValue MomentOfText(const TValue& text, const TCall& call, double (*part)(double)) {
    if (text.IsError())
        return text;
    const auto moment = text.IsText() ? TextToDateTime(text.Text(), call.Conventions()) : std::nullopt;
    return moment ? TValue(part(*moment)) : TValue(errValue);
}

int DoDays360(double start, double end, bool european, const TCall& call) {
    return call.Calendar().Days360(NearestDay(start, call), NearestDay(end, call), european);
}

int DoEOMonth(double start, int months, const TCall& call) {
    return call.Day(call.Calendar().AddMonths(call.Day(start), months, true));
}

// A basis outside the five is #NUM! before anything is asked of the dates.
TValue DoYearfrac(const TCall& call) {
    const auto number = [&](int index) {
        const TValue& value = call[index];
        if (value.IsMissing())
            return index < 2 ? TValue(errNA) : TValue(0);
        return value.IsBoolean() ? TValue(errValue) : ValueAsFloat(value, call.Conventions());
    };
    const TValue basis = call.Count() > 2 ? number(2) : TValue(0);
    if (basis.IsError())
        return basis;
    const TDayCount dayCount = call.Basis(int(std::clamp(basis.Number(), -1.0, 5.0)));
    const TValue start = number(0);
    const TValue end = start.IsError() ? start : number(1);
    if (end.IsError())
        return end;
    return call.Calendar().YearFraction(call.Day(start.Number()), call.Day(end.Number()), dayCount);
}

/// Which days are worked: those that are neither weekend nor holiday.
class TWorkingDays {
public:
    /// The holidays are the last argument; the .INTL functions have the weekend before it.
    TWorkingDays(const TCall& call, bool hasWeekend);

    /// Both ends count. Negative when the start is the later.
    int Between(int start, int end) const;
    int After(int start, int days) const;

private:
    void SetWeekend(const TValue& weekend);
    bool IsWeekend(int day) const { return FWeekend[FCall.Calendar().Weekday(day)]; }

    const TCall& FCall;
    /// From Monday on.
    std::bitset<DaysPerWeek> FWeekend = 0b1100000;
    /// Sorted, and only those that would be working days.
    std::vector<int> FHolidays;
};

TWorkingDays::TWorkingDays(const TCall& call, bool hasWeekend) : FCall(call) {
    if (hasWeekend && call.Has(2))
        SetWeekend(Checked(call[2]));
    if (const int holidays = hasWeekend ? 3 : 2; call.Has(holidays)) {
        VisitValues(call[holidays], call.Reader(), [&](const TValue& value) {
            Require(!value.IsBoolean(), errValue);
            if (const int day = call.Day(Checked(ValueAsFloat(value, call.Conventions())).Number()); !IsWeekend(day))
                FHolidays.push_back(day);
        });
    }
    std::ranges::sort(FHolidays);
    FHolidays.erase(std::unique(FHolidays.begin(), FHolidays.end()), FHolidays.end());
}

// Seven characters with a 1 for each free day; or 1 to 7 for Saturday and Sunday and the pairs after them; or 11 to
// 17 for Sunday alone and the days after it.
void TWorkingDays::SetWeekend(const TValue& weekend) {
    FWeekend.reset();
    if (weekend.IsText()) {
        const QString& days = weekend.Text();
        Require(days.count(u'0') + days.count(u'1') == DaysPerWeek && days.size() == DaysPerWeek, errValue);
        for (int day = 0; day < DaysPerWeek; ++day)
            FWeekend[day] = days[day] == u'1';
        return;
    }
    const double code = std::trunc(ValueAsFloat(weekend, FCall.Conventions()).Number());
    Require((code >= 1 && code <= 7) || (code >= 11 && code <= 17));
    const int lastFreeDay = int(code) % 10 + 5;
    FWeekend[lastFreeDay % DaysPerWeek] = true;
    FWeekend[(lastFreeDay - 1) % DaysPerWeek] = code < 10;
}

int TWorkingDays::Between(int start, int end) const {
    if (start > end)
        return -Between(end, start);
    const int weeks = (end - start + 1) / DaysPerWeek;
    int count = weeks * (DaysPerWeek - int(FWeekend.count()));
    for (int day = start + weeks * DaysPerWeek; day <= end; ++day)
        count += !IsWeekend(day);
    return count - int(std::ranges::upper_bound(FHolidays, end) - std::ranges::lower_bound(FHolidays, start));
}

int TWorkingDays::After(int start, int days) const {
    Require(!FWeekend.all(), errValue);
    // Each round goes on by as many days as are still to be worked.
    int day = start;
    for (int rest = std::abs(days); rest > 0;) {
        const int step = days > 0 ? 1 : -1;
        const int next = FCall.Day(day + step * rest);
        rest -= std::abs(Between(day + step, next));
        day = next;
    }
    return day;
}

template <bool HasWeekend> int DoWorkday(double start, double days, const TCall& call) {
    Require(call.Calendar().Contains(std::abs(days)));
    return TWorkingDays(call, HasWeekend).After(call.Day(start), int(std::floor(days)));
}

template <bool HasWeekend> int DoNetWorkdays(double start, double end, const TCall& call) {
    return TWorkingDays(call, HasWeekend).Between(call.Day(start), call.Day(end));
}

} // namespace

TRoutines DateRoutines() {
    return {
        {"DATE", DoDate},
        {"TIME", DoTime},
        {"YEAR", DatePart<&TCivilDate::Year>},
        {"MONTH", DatePart<&TCivilDate::Month>},
        {"DAY", DatePart<&TCivilDate::Day>},
        {"HOUR", TimePart<SecondsPerHour, 24>},
        {"MINUTE", TimePart<SecondsPerMinute, 60>},
        {"SECOND", TimePart<1, 60>},
        {"WEEKDAY", DoWeekday},
        {"NOW", DoNow},
        {"TODAY", [](const TCall& call) { return std::floor(DoNow(call)); }},
        {"DATEVALUE",
         [](const TValue& text, const TCall& call) {
             return MomentOfText(text, call, [](double moment) { return std::floor(moment); });
         }},
        {"TIMEVALUE",
         [](const TValue& text, const TCall& call) {
             return MomentOfText(text, call, [](double moment) { return std::fmod(moment, 1); });
         }},
        {"DAYS360", DoDays360},
        {"EOMONTH", DoEOMonth},
        {"YEARFRAC", DoYearfrac},
        {"WORKDAY", DoWorkday<false>},
        {"WORKDAY.INTL", DoWorkday<true>},
        {"NETWORKDAYS", DoNetWorkdays<false>},
        {"NETWORKDAYS.INTL", DoNetWorkdays<true>},
    };
}
