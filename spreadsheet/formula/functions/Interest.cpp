// Interest rates and growth, prices quoted in fractions, and the depreciation of the French accounts.

#include "spreadsheet/formula/functions/Collecting.h"
#include "spreadsheet/formula/functions/Routines.h"

namespace {

double DoEffect(double nominal, int periods) {
    Require(nominal > 0 && periods >= 1);
    return std::expm1(periods * std::log1p(nominal / periods));
}

double DoNominal(double effect, int periods) {
    Require(effect > 0 && periods >= 1);
    return periods * std::expm1(std::log1p(effect) / periods);
}

double DoFVSchedule(double principal, const TValue& schedule, const TCall& call) {
    double value = principal;
    VisitValues(schedule, call.Reader(), [&](const TValue& rate) {
        Require(Checked(rate).IsNumber(), errValue);
        value *= 1 + rate.Number();
    });
    return value;
}

double DoPDuration(double rate, double present, double future) {
    Require(rate > 0 && present > 0 && future > 0);
    return (std::log(future) - std::log(present)) / std::log1p(rate);
}

double DoRRI(double periods, double present, double future) {
    Require(periods > 0 && present != 0);
    const double rate = std::pow(future / present, 1 / periods) - 1;
    Require(std::isfinite(rate));
    return rate;
}

/// A price such as 1.02 in sixteenths, which is 1 and 2/16, has its numerator in as many decimal places as the
/// denominator needs. The denominator loses its fraction, but a negative one is refused first.
struct TFractionPrice {
    TFractionPrice(double price, double fraction) : Fraction(std::trunc(fraction)), Whole(std::trunc(price)) {
        Require(fraction >= 0);
        Require(Fraction > 0, errDiv0);
        Scale = std::pow(10, std::ceil(std::log10(Fraction)));
        Part = price - Whole;
    }

    double Fraction;
    double Whole;
    double Part = 0;
    double Scale = 1;
};

double DoDollarDe(double price, double fraction) {
    const TFractionPrice parts(price, fraction);
    return parts.Whole + parts.Part * parts.Scale / parts.Fraction;
}

double DoDollarFr(double price, double fraction) {
    const TFractionPrice parts(price, fraction);
    return parts.Whole + parts.Part * parts.Fraction / parts.Scale;
}

/// The years from an asset's purchase to the end of its first period.
double FirstYears(double purchased, double firstPeriod, double rate, int period, int basis, const TCall& call) {
    const int purchase = call.Day(purchased);
    const int first = call.Day(firstPeriod);
    // Accounts count no years of 360 actual days.
    Require(basis != int(TDayCount::Actual360));
    const TDayCount dayCount = call.Basis(basis);
    Require(purchase <= first && rate > 0 && period >= 0);
    return call.Calendar().YearFraction(purchase, first, dayCount);
}

// The same share of the cost each year, less in the first, which is part of one, and the rest in the last.
double DoAmorLinc(double cost, double purchased, double firstPeriod, double salvage, int period, double rate, int basis,
                  const TCall& call) {
    const double years = FirstYears(purchased, firstPeriod, rate, period, basis, call);
    Require(cost >= salvage && salvage >= 0);
    const double yearly = cost * rate;
    const double first = years * yearly;
    const double fullYears = std::floor((cost - salvage - first) / yearly);
    if (period == 0)
        return first;
    if (period <= fullYears)
        return yearly;
    if (period == fullYears + 1)
        return cost - salvage - yearly * fullYears - first;
    return 0;
}

// A declining balance at a rate raised by a coefficient that grows with the asset's life, in whole units. The
// period in which the rest would fall below the salvage writes off half of what is left, and the later ones nothing.
double DoAmorDegrc(double cost, double purchased, double firstPeriod, double salvage, int period, double rate,
                   int basis, const TCall& call) {
    const double years = FirstYears(purchased, firstPeriod, rate, period, basis, call);
    Require(cost >= salvage && salvage >= 0);
    const double life = 1 / rate;
    // Lives between whole years below three, and between four and five, have no coefficient.
    Require(!(life < 3 && life != std::floor(life)) && !(life > 4 && life < 5));
    const double coefficient = life < 3 ? 1 : life < 5 ? 1.5 : life <= 6 ? 2 : 2.5;
    const double raised = rate * coefficient;
    // No asset lasts a million years: later periods are refused rather than counted out one by one.
    constexpr int MaxPeriod = 1 << 20;
    Require(period <= MaxPeriod);
    double depreciation = std::round(years * raised * cost);
    double value = cost - depreciation;
    double rest = value - salvage;
    for (int year = 0; year < period; ++year) {
        depreciation = std::round(raised * value);
        // Nothing more is written off, ever.
        if (depreciation == 0)
            return 0;
        rest -= depreciation;
        if (rest < 0)
            return period - year <= 1 ? std::round(value * 0.5) : 0;
        value -= depreciation;
    }
    return depreciation;
}

} // namespace

TRoutines InterestRoutines() {
    return {
        {"EFFECT", DoEffect},       {"NOMINAL", DoNominal},   {"FVSCHEDULE", DoFVSchedule},
        {"PDURATION", DoPDuration}, {"RRI", DoRRI},           {"DOLLARDE", DoDollarDe},
        {"DOLLARFR", DoDollarFr},   {"AMORLINC", DoAmorLinc}, {"AMORDEGRC", DoAmorDegrc},
    };
}
