#include "spreadsheet/formula/maths/Samples.h"

#include <cmath>
#include <numeric>

namespace {

double Dot(const TNumbers& a, const TNumbers& b) {
    return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
}

void AddMultiple(TNumbers& target, const TNumbers& source, double factor) {
    for (size_t i = 0; i < target.size(); ++i)
        target[i] += factor * source[i];
}

/// Subtracts the mean, and gives it.
double Centre(TNumbers& numbers) {
    const double mean = Mean(numbers);
    for (double& number : numbers)
        number -= mean;
    return mean;
}

/// Makes the variables orthogonal to each other (Gram-Schmidt), emptying those that depend on earlier ones. Gives,
/// for each, the weights of the original variables that it now consists of.
std::vector<TNumbers> Orthogonalize(std::vector<TNumbers>& x) {
    constexpr double Negligible = 1e-22;
    std::vector<TNumbers> weights(x.size(), TNumbers(x.size()));
    for (size_t i = 0; i < x.size(); ++i) {
        weights[i][i] = 1;
        const double original = Dot(x[i], x[i]);
        for (size_t k = 0; k < i; ++k) {
            if (x[k].empty())
                continue;
            const double share = Dot(x[i], x[k]) / Dot(x[k], x[k]);
            AddMultiple(x[i], x[k], -share);
            AddMultiple(weights[i], weights[k], -share);
        }
        if (Dot(x[i], x[i]) <= original * Negligible)
            x[i].clear();
    }
    return weights;
}

} // namespace

double Sum(std::span<const double> numbers) {
    return std::accumulate(numbers.begin(), numbers.end(), 0.0);
}

double Mean(std::span<const double> numbers) {
    return Sum(numbers) / double(numbers.size());
}

double CrossDeviation(std::span<const double> x, std::span<const double> y) {
    const double meanX = Mean(x);
    const double meanY = Mean(y);
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i)
        sum += (x[i] - meanX) * (y[i] - meanY);
    return sum;
}

double SquaredDeviation(std::span<const double> numbers) {
    return CrossDeviation(numbers, numbers);
}

double SampleVariance(std::span<const double> numbers) {
    return SquaredDeviation(numbers) / (double(numbers.size()) - 1);
}

double Interpolate(std::span<const double> sorted, double position) {
    const auto index = size_t(position);
    if (index + 1 >= sorted.size())
        return sorted.back();
    return sorted[index] + (position - double(index)) * (sorted[index + 1] - sorted[index]);
}

TLinEstData LinEst(TNumbers y, std::vector<TNumbers> x, bool withIntercept) {
    TLinEstData fit{TNumbers(x.size()), TNumbers(x.size())};
    TNumbers means(x.size());
    if (withIntercept) {
        fit.Intercept = Centre(y);
        std::ranges::transform(x, means.begin(), Centre);
    }
    const std::vector<TNumbers> weights = Orthogonalize(x);
    // The errors are gathered as multiples of the residual variance.
    fit.InterceptError = 1 / double(y.size());
    for (size_t k = 0; k < x.size(); ++k) {
        if (x[k].empty())
            continue;
        const double square = Dot(x[k], x[k]);
        const double share = Dot(y, x[k]) / square;
        AddMultiple(y, x[k], -share);
        AddMultiple(fit.Slopes, weights[k], share);
        for (size_t i = 0; i <= k; ++i)
            fit.SlopeErrors[i] += weights[k][i] * weights[k][i] / square;
        fit.InterceptError += std::pow(Dot(weights[k], means), 2) / square;
        fit.SSr += share * share * square;
        ++fit.RegressionDf;
    }
    fit.Intercept -= Dot(fit.Slopes, means);
    fit.ResidualDf = int(y.size()) - fit.RegressionDf - withIntercept;
    fit.SSe = fit.ResidualDf > 0 ? Dot(y, y) : 0;
    const double variance = fit.SSe / std::max(fit.ResidualDf, 1);
    for (double& error : fit.SlopeErrors)
        error = std::sqrt(error * variance);
    fit.InterceptError = std::sqrt(fit.InterceptError * variance);
    return fit;
}
