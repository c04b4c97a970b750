#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/maths/Decimals.h"

namespace {

constexpr double DefaultFactor = 2;

double DoSLN(double cost, double salvage, double life) {
    Require(life != 0, errDiv0);
    return (cost - salvage) / life;
}

double DoSYD(double cost, double salvage, double life, double period) {
    Require(salvage >= 0 && period > 0 && period <= life);
    return (cost - salvage) * (life - period + 1) * 2 / (life * (life + 1));
}

// The first year has only `months` months, and a year after the last has the rest.
double DoDB(double cost, double salvage, double life, double period, const TCall& call) {
    constexpr int RateDecimals = 3;
    const int months = call.Integer(4, MonthsPerYear);
    Require(cost >= 0 && salvage >= 0 && life > 0 && period > 0 && months >= 1 && months <= MonthsPerYear);
    Require(period <= life + (months < MonthsPerYear));
    if (cost == 0)
        return 0;
    const double rate = RoundDecimal(1 - std::pow(salvage / cost, 1 / life), RateDecimals);
    const double first = cost * rate * months / MonthsPerYear;
    const double year = std::trunc(period);
    if (year <= 1)
        return first;
    const double whole = (cost - first) * std::pow(1 - rate, year - 2) * rate;
    return year > life ? whole * (MonthsPerYear - months) / MonthsPerYear : whole;
}

double DoDDB(double cost, double salvage, double life, double period, const TCall& call) {
    const double factor = call.Number(4, DefaultFactor);
    Require(cost >= 0 && salvage >= 0 && period > 0 && period <= life && factor > 0);
    const double rate = std::min(factor / life, 1.0);
    const double worth = cost * std::pow(1 - rate, std::max(period, 1.0) - 1);
    return std::max(0.0, std::min(worth * rate, worth - salvage));
}

// Each period takes the declining balance or, unless told not to, the straight line over the remaining life once
// that is more. A part of a period takes its share.
// The periods begin where the first one is cut by the start's fraction, and the last ends with the life. Each takes
// the declining balance for its length, or the straight line over what is left, whichever is more.
double DoVDB(double cost, double salvage, double life, double start, double end, const TCall& call) {
    constexpr double MaxPeriods = 1e6;
    const double factor = call.Number(5, DefaultFactor);
    const bool switches = !call.Boolean(6);
    Require(cost >= 0 && life > 0 && start >= 0 && start <= end && end <= std::min(life, MaxPeriods) && factor >= 0);
    const double offset = start - std::floor(start);
    double worth = cost;
    double total = 0;
    for (double from = 0; from < end;) {
        const double to = std::min(from == 0 && offset > 0 ? offset : from + 1, life);
        const double length = to - from;
        if (length <= 0)
            break;
        double amount = std::min(worth * factor / life * length, worth - salvage);
        if (switches)
            amount = std::max(amount, (worth - salvage) / (life - from) * length);
        total += amount * std::max(0.0, std::min(end, to) - std::max(start, from)) / length;
        worth -= amount;
        from = to;
    }
    return total;
}

} // namespace

TRoutines DepreciationRoutines() {
    return {{"SLN", DoSLN}, {"SYD", DoSYD}, {"DB", DoDB}, {"DDB", DoDDB}, {"VDB", DoVDB}};
}
