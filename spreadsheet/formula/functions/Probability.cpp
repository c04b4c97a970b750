#include "spreadsheet/formula/functions/Collecting.h"
#include "spreadsheet/formula/functions/Routines.h"

#include <boost/math/distributions/binomial.hpp>
#include <numbers>

namespace {

double DoGamma(double x) {
    Require(x != 0 && (x > 0 || x != std::floor(x)));
    return std::tgamma(x);
}

/// The chance that a standard normal variable lies between 0 and z.
double DoGauss(double z) {
    return 0.5 * std::erf(z / std::numbers::sqrt2);
}

double DoPhi(double x) {
    return std::exp(-x * x / 2) / std::sqrt(2 * std::numbers::pi);
}

/// The skewness of a whole population.
double DoSkewP(const TCall& call) {
    const TNumbers numbers = DoCollectAllValues(call);
    Require(!numbers.empty(), errDiv0);
    const auto n = double(numbers.size());
    const double mean = Mean(numbers);
    const double deviation = std::sqrt(SquaredDeviation(numbers) / n);
    Require(deviation > 0, errDiv0);
    double sum = 0;
    for (const double x : numbers)
        sum += std::pow((x - mean) / deviation, 3);
    return sum / n;
}

/// Equal numbers share the mean of the ranks that they take.
double DoRankAvg(double number, const TValue& range, bool ascending, const TCall& call) {
    Require(!Checked(range).IsPlain(), errValue);
    double before = 0;
    double equal = 0;
    VisitValues(range, call.Reader(), [&](const TValue& value) {
        if (!value.IsNumber())
            return;
        equal += value.Number() == number;
        before += ascending ? value.Number() < number : value.Number() > number;
    });
    Require(equal > 0, errNA);
    return before + (equal + 1) / 2;
}

double DoBinomDistRange(double trials, double p, double least, const TCall& call) {
    trials = std::trunc(trials);
    least = std::trunc(least);
    const double most = call.Has(3) ? std::trunc(call.Number(3)) : least;
    Require(trials >= 0 && p >= 0 && p <= 1 && least >= 0 && least <= most && most <= trials);
    const boost::math::binomial_distribution<double> distribution(trials, p);
    if (least == most)
        return boost::math::pdf(distribution, least);
    return boost::math::cdf(distribution, most) - (least > 0 ? boost::math::cdf(distribution, least - 1) : 0);
}

} // namespace

TRoutines ProbabilityRoutines() {
    return {
        {"GAMMA", DoGamma},  {"GAUSS", DoGauss},      {"PHI", DoPhi},
        {"SKEW.P", DoSkewP}, {"RANK.AVG", DoRankAvg}, {"BINOM.DIST.RANGE", DoBinomDistRange},
    };
}
