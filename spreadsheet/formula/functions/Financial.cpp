#include "spreadsheet/formula/functions/Collecting.h"
#include "spreadsheet/formula/functions/Routines.h"

namespace {

constexpr double DefaultGuess = 0.1;
constexpr double DaysPerYear = 365;

/// What money grows to over some periods: a sum at their start by Growth, a payment in each by Payments. An annuity
/// obeys present * Growth + payment * Payments + future = 0.
struct TCompounding {
    /// A `type` other than 0 puts the payments at the start of each period.
    TCompounding(double rate, double periods, double type) : Growth(std::pow(1 + rate, periods)), Payments(periods) {
        if (rate != 0)
            Payments =
                (rate > -1 ? std::expm1(periods * std::log1p(rate)) : Growth - 1) / rate * (type != 0 ? 1 + rate : 1);
    }

    double Growth;
    double Payments;
};

double DoFV(double rate, double periods, double payment, double present, double type) {
    Require(rate != -1 || periods >= 0, errDiv0);
    Require(rate != -1 || periods != 0);
    const TCompounding factors(rate, periods, type);
    return -(present * factors.Growth + payment * factors.Payments);
}

double DoPV(double rate, double periods, double payment, double future, double type) {
    Require(rate != -1, periods == 0 ? errNum : errDiv0);
    const TCompounding factors(rate, periods, type);
    return -(future + payment * factors.Payments) / factors.Growth;
}

double DoPMT(double rate, double periods, double present, double future, double type) {
    Require(rate > -1);
    const TCompounding factors(rate, periods, type);
    return -(future + present * factors.Growth) / factors.Payments;
}

double DoNPER(double rate, double payment, double present, double future, double type) {
    Require(rate > -1);
    if (rate == 0)
        return -(present + future) / payment;
    const double perpetuity = payment * (type != 0 ? 1 + rate : 1) / rate;
    return std::log((perpetuity - future) / (perpetuity + present)) / std::log1p(rate);
}

double DoIPMT(double rate, double period, double periods, double present, double future, double type) {
    Require(period >= 1 && period < periods + 1);
    const double payment = DoPMT(rate, periods, present, future, type);
    if (type == 0)
        return DoFV(rate, period - 1, payment, present, type) * rate;
    return period == 1 ? 0 : DoFV(rate, period - 1, payment, present, type) * rate / (1 + rate);
}

double DoPPMT(double rate, double period, double periods, double present, double future, double type) {
    return DoPMT(rate, periods, present, future, type) - DoIPMT(rate, period, periods, present, future, type);
}

/// The interest in the payments from one period to another, both counted, and the whole of those payments. The
/// periods and the type are cut to whole numbers.
struct TPaidBetween {
    TPaidBetween(double rate, double givenPeriods, double present, int start, int end, int type) {
        const double periods = std::trunc(givenPeriods);
        Require(rate > 0 && periods > 0 && present > 0 && start >= 1 && start <= end && end <= periods);
        Require(type == 0 || type == 1);
        const double payment = DoPMT(rate, periods, present, 0, type);
        Paid = payment * (end - start + 1);
        // The interest of a period is the rate on what is owed at its start. A payment at the start of a period pays
        // the interest of the one before, and the first pays none. What is owed after j periods is
        // (present + perpetuity) * (1 + rate)^j - perpetuity, so the interest of periods from `first` on sums as a
        // geometric series.
        const double share = type == 0 ? 1 : 1 / (1 + rate);
        const double perpetuity = payment / rate / share;
        const int first = type == 0 ? start - 1 : std::max(start, 2) - 1;
        const int count = end - first;
        const double owedGrowth =
            (present + perpetuity) * std::pow(1 + rate, first) * std::expm1(count * std::log1p(rate));
        Interest = count <= 0 ? 0 : count * payment - share * owedGrowth;
    }

    double Interest;
    double Paid;
};

double DoCumIPMT(double rate, double periods, double present, int start, int end, int type) {
    return TPaidBetween(rate, periods, present, start, end, type).Interest;
}

double DoCumPrinc(double rate, double periods, double present, int start, int end, int type) {
    const TPaidBetween paid(rate, periods, present, start, end, type);
    return paid.Paid - paid.Interest;
}

double DoISPMT(double rate, double period, double periods, double present) {
    Require(periods != 0, errDiv0);
    return present * rate * (period / periods - 1);
}

using TBalance = std::function<double(double rate)>;

/// Newton's steps from a rate, until one is smaller than the precision.
std::optional<double> NewtonRate(const TBalance& balance, double rate, int maxSteps = 100, double precision = 1e-12) {
    for (int i = 0; i < maxSteps && std::isfinite(rate); ++i) {
        const double delta = (1 + rate) * 1e-6;
        const double step = balance(rate) * 2 * delta / (balance(rate + delta) - balance(rate - delta));
        if (std::abs(step) < precision * (1 + rate))
            return rate - step;
        // Rates end at -100 %: a step past that goes half of the way.
        rate = rate - step > -1 ? rate - step : (rate - 1) / 2;
    }
    return std::nullopt;
}

/// Looks ever further to both sides of the guess for a change of sign, and closes in on it.
std::optional<double> BracketedRate(const TBalance& balance, double guess) {
    constexpr int MaxWidenings = 100;
    constexpr int Halvings = 100;
    constexpr double Widening = 1.25;
    const bool startsNegative = balance(guess) < 0;
    for (int i = 1; i <= MaxWidenings; ++i) {
        for (const int direction : {1, -1}) {
            double far = (1 + guess) * std::pow(Widening, i * direction) - 1;
            if (const double value = balance(far); !std::isfinite(value) || value == 0 || (value < 0) == startsNegative)
                continue;
            double near = guess;
            for (int k = 0; k < Halvings; ++k)
                ((balance((near + far) / 2) < 0) == startsNegative ? near : far) = (near + far) / 2;
            return near;
        }
    }
    return std::nullopt;
}

/// The rate above -100 % at which a balance is zero.
double SolveRate(const TBalance& balance, double guess) {
    std::optional<double> rate = NewtonRate(balance, guess);
    if (!rate)
        rate = BracketedRate(balance, guess);
    Require(rate.has_value());
    return *rate;
}

double DoRate(double periods, double payment, double present, double future, double type, const TCall& call) {
    const double guess = call.Number(5, DefaultGuess);
    Require(guess > -1, errValue);
    Require(periods > 0);
    const auto balance = [&](double rate) {
        const TCompounding factors(rate, periods, type);
        return present * factors.Growth + payment * factors.Payments + future;
    };
    // Newton's steps from the guess, as Excel takes them: a rate that a hundred do not reach is #NUM!, even if there
    // is one. Long terms make the early steps short, so twenty are too few.
    constexpr int MaxSteps = 100;
    constexpr double Precision = 1e-7;
    const std::optional<double> rate = NewtonRate(balance, guess, MaxSteps, Precision);
    Require(rate.has_value());
    return *rate;
}

/// The worth now of payments of which the first is due now.
double PresentValue(double rate, const TNumbers& payments) {
    double sum = 0;
    for (auto payment = payments.rbegin(); payment != payments.rend(); ++payment)
        sum = sum / (1 + rate) + *payment;
    return sum;
}

bool HasBothSigns(const TNumbers& payments) {
    return !payments.empty() && std::ranges::min(payments) < 0 && std::ranges::max(payments) > 0;
}

double DoNPV(double rate, const TCall& call) {
    const TNumbers payments = DoCollectValues(call, call.Arguments(1));
    Require(rate != -1, errDiv0);
    return PresentValue(rate, payments) / (1 + rate);
}

double DoIRR(const TCall& call) {
    const TNumbers payments = DoCollectValues(call, 0);
    const double guess = call.Number(1, DefaultGuess);
    Require(guess > -1, errValue);
    Require(HasBothSigns(payments));
    return SolveRate([&](double rate) { return PresentValue(rate, payments); }, guess);
}

double DoMIRR(const TCall& call) {
    TNumbers gains = DoCollectValues(call, 0);
    TNumbers costs = gains;
    const double financeRate = call.Number(1);
    const double reinvestRate = call.Number(2);
    for (size_t i = 0; i < gains.size(); ++i)
        (gains[i] > 0 ? costs[i] : gains[i]) = 0;
    const double periods = double(gains.size()) - 1;
    double futureGains = 0;
    for (const double gain : gains)
        futureGains = futureGains * (1 + reinvestRate) + gain;
    double presentCosts = 0;
    for (size_t i = 0; i < costs.size(); ++i)
        presentCosts += costs[i] == 0 ? 0 : costs[i] / std::pow(1 + financeRate, i);
    Require(presentCosts != 0 && periods > 0, errDiv0);
    return std::pow(-futureGains / presentCosts, 1 / periods) - 1;
}

/// Payments on given days.
class TDatedPayments {
public:
    /// The payments and their dates are the arguments from `first` on. A value that is no number is `refusal`.
    TDatedPayments(const TCall& call, int first, TXc12CellError refusal) {
        Payments = Numbers(call.Cells(first), refusal);
        FYears = Numbers(call.Cells(first + 1), refusal);
        Require(Payments.size() == FYears.size());
        const int start = call.Day(FYears[0]);
        for (double& date : FYears) {
            date = (call.Day(date) - start) / DaysPerYear;
            Require(date >= 0);
        }
    }

    double PresentValue(double rate) const {
        double sum = 0;
        for (size_t i = 0; i < Payments.size(); ++i)
            sum += Payments[i] / std::pow(1 + rate, FYears[i]);
        return sum;
    }

    TNumbers Payments;

private:
    static TNumbers Numbers(const TXLSCellsSource& source, TXc12CellError refusal) {
        Require(source.IsVector());
        source.Anticipate();
        TNumbers numbers;
        for (int64_t position = 0; position < source.Size(); ++position) {
            const TValue value = source.At(position);
            Require(Checked(value).IsNumber() || (value.IsEmpty() && refusal == errValue), refusal);
            numbers.push_back(value.IsEmpty() ? 0 : value.Number());
        }
        return numbers;
    }

    TNumbers FYears;
};

double DoXNPV(double rate, const TCall& call) {
    const TDatedPayments flows(call, 1, errNum);
    Require(rate > 0);
    return flows.PresentValue(rate);
}

double DoXIRR(const TCall& call) {
    const TDatedPayments flows(call, 0, errValue);
    const double guess = call.Number(2, DefaultGuess);
    Require(flows.Payments.size() > 1, errNA);
    Require(guess > -1 && HasBothSigns(flows.Payments));
    return SolveRate([&](double rate) { return flows.PresentValue(rate); }, guess);
}

} // namespace

TRoutines FinancialRoutines() {
    return {
        {"PV", DoPV},     {"FV", DoFV},     {"PMT", DoPMT},     {"NPER", DoNPER},       {"RATE", DoRate},
        {"IPMT", DoIPMT}, {"PPMT", DoPPMT}, {"ISPMT", DoISPMT}, {"NPV", DoNPV},         {"XNPV", DoXNPV},
        {"IRR", DoIRR},   {"XIRR", DoXIRR}, {"MIRR", DoMIRR},   {"CUMIPMT", DoCumIPMT}, {"CUMPRINC", DoCumPrinc},
    };
}
