#include "spreadsheet/formula/maths/Smoothing.h"

#include "spreadsheet/formula/maths/SpecialFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace {

/// The grid on which the constants are first tried, before the best point is refined.
constexpr int GridSteps = 5;
constexpr int RefiningRounds = 40;
/// Of the highest autocorrelation, what a shorter season's must reach to be taken instead.
constexpr double NearBestPeak = 0.9;

} // namespace

TSmoothing::TSmoothing(std::span<const double> values, int season, const std::function<void(int64_t)>& spend)
    : FValues(values.begin(), values.end()), FSeason(season > 1 ? season : 0) {
    const int count = int(FValues.size());
    const auto tried = [&](double alpha, double beta, double gamma) {
        // A step of the smoothing is a few products, worth a quarter of an array element.
        spend(count / 4 + 1);
        return Run(alpha, beta, gamma, false).SquaredErrors;
    };
    std::array<double, 3> best = {0.5, 0.1, FSeason ? 0.1 : 0.0};
    double bestErrors = INFINITY;
    const int gammaSteps = FSeason ? GridSteps : 0;
    for (int a = 0; a <= GridSteps; ++a)
        for (int b = 0; b <= GridSteps; ++b)
            for (int g = 0; g <= gammaSteps; ++g) {
                const std::array<double, 3> point = {double(a) / GridSteps, double(b) / GridSteps,
                                                     double(g) / GridSteps};
                // Strictly less keeps the first of equal fits, with the least smoothing of the trend.
                if (const double errors = tried(point[0], point[1], point[2]); errors < bestErrors) {
                    bestErrors = errors;
                    best = point;
                }
            }
    // Then a search along each constant in turn, with a step that halves whenever no move helps.
    const int dimensions = FSeason ? 3 : 2;
    double step = 0.5 / GridSteps;
    for (int round = 0; round < RefiningRounds && step > 1e-6; ++round) {
        bool moved = false;
        for (int d = 0; d < dimensions; ++d)
            for (const double sign : {-1.0, 1.0}) {
                std::array<double, 3> point = best;
                point[size_t(d)] = std::clamp(point[size_t(d)] + sign * step, 0.0, 1.0);
                if (const double errors = tried(point[0], point[1], point[2]); errors < bestErrors) {
                    bestErrors = errors;
                    best = point;
                    moved = true;
                }
            }
        if (!moved)
            step /= 2;
    }
    FAlpha = best[0];
    FBeta = best[1];
    FGamma = best[2];
    FFit = Run(FAlpha, FBeta, FGamma, true);
}

TSmoothing::TRun TSmoothing::Run(double alpha, double beta, double gamma, bool keepFitted) const {
    const int count = int(FValues.size());
    TRun run;
    if (FSeason) {
        // The first season gives the level at its end, the trend from the next season, and each step's offset.
        const int m = FSeason;
        const double first = std::accumulate(FValues.begin(), FValues.begin() + m, 0.0) / m;
        const double second = std::accumulate(FValues.begin() + m, FValues.begin() + 2 * m, 0.0) / m;
        run.Trend = (second - first) / m;
        run.Level = first + run.Trend * (m - 1) / 2;
        run.Seasonal.resize(size_t(m));
        for (int i = 0; i < m; ++i)
            run.Seasonal[size_t(i)] = FValues[size_t(i)] - (first + run.Trend * (i - (m - 1) / 2.0));
    } else {
        run.Level = FValues[0];
        run.Trend = FValues[1] - FValues[0];
        run.Seasonal = {0};
    }
    const int m = int(run.Seasonal.size());
    if (keepFitted)
        run.Fitted.assign(size_t(count), NAN);
    for (int t = Start(); t < count; ++t) {
        double& seasonal = run.Seasonal[size_t(t % m)];
        const double forecast = run.Level + run.Trend + seasonal;
        const double value = FValues[size_t(t)];
        if (keepFitted)
            run.Fitted[size_t(t)] = forecast;
        run.SquaredErrors += (value - forecast) * (value - forecast);
        const double level = alpha * (value - seasonal) + (1 - alpha) * (run.Level + run.Trend);
        run.Trend = beta * (level - run.Level) + (1 - beta) * run.Trend;
        run.Level = level;
        if (FSeason)
            seasonal = gamma * (value - level) + (1 - gamma) * seasonal;
    }
    return run;
}

double TSmoothing::Forecast(double steps) const {
    const double last = double(FValues.size()) - 1;
    const auto at = [&](double whole) {
        // The season's offset of the step that far on, as last updated.
        const double seasonal = FSeason ? FFit.Seasonal[size_t(std::fmod(last + whole, FSeason))] : 0;
        return FFit.Level + whole * FFit.Trend + seasonal;
    };
    const double below = std::floor(steps);
    const double fraction = steps - below;
    return fraction == 0 ? at(below) : at(below) * (1 - fraction) + at(below + 1) * fraction;
}

double TSmoothing::ConfidenceHalfWidth(double steps, double probability) const {
    // The variance of an h-step forecast grows with the errors that the states carry forward: in the error-correction
    // form, a = alpha at each step, b = alpha * beta for each step of the trend, and g = gamma * (1 - alpha) at each
    // return of the season. The sum of the squares over the steps j = 1 .. h - 1 is taken in closed form.
    const int errors = int(FValues.size()) - Start();
    const double variance = FFit.SquaredErrors / std::max(errors, 1);
    const double a = FAlpha;
    const double b = FAlpha * FBeta;
    const double g = FSeason ? FGamma * (1 - FAlpha) : 0;
    const double n = std::max(1.0, std::ceil(steps)) - 1;
    double growth = 1 + n * a * a + a * b * n * (n + 1) + b * b * n * (n + 1) * (2 * n + 1) / 6;
    if (FSeason) {
        const double k = std::floor(n / FSeason);
        growth += k * (2 * g * a + g * g) + g * b * FSeason * k * (k + 1);
    }
    const double z = -std::sqrt(2.0) * ErfcInverse(1 + probability);
    return z * std::sqrt(variance * growth);
}

double TSmoothing::Mae() const {
    double sum = 0;
    int count = 0;
    for (size_t t = size_t(Start()); t < FValues.size(); ++t, ++count)
        sum += std::abs(FValues[t] - FFit.Fitted[t]);
    return sum / count;
}

double TSmoothing::Rmse() const {
    return std::sqrt(FFit.SquaredErrors / double(int(FValues.size()) - Start()));
}

double TSmoothing::Smape() const {
    double sum = 0;
    int count = 0;
    for (size_t t = size_t(Start()); t < FValues.size(); ++t, ++count) {
        const double scale = (std::abs(FValues[t]) + std::abs(FFit.Fitted[t])) / 2;
        sum += scale == 0 ? 0 : std::abs(FValues[t] - FFit.Fitted[t]) / scale;
    }
    return sum / count;
}

double TSmoothing::Mase() const {
    double naive = 0;
    for (size_t t = 1; t < FValues.size(); ++t)
        naive += std::abs(FValues[t] - FValues[t - 1]);
    return Mae() / (naive / double(FValues.size() - 1));
}

int TSmoothing::DetectSeason(std::span<const double> values, int longestSeason,
                             const std::function<void(int64_t)>& spend) {
    const int count = int(values.size());
    // The residuals of the straight line through the values.
    const double meanT = (count - 1) / 2.0;
    const double meanY = std::accumulate(values.begin(), values.end(), 0.0) / count;
    double sxy = 0;
    double sxx = 0;
    for (int t = 0; t < count; ++t) {
        sxy += (t - meanT) * (values[size_t(t)] - meanY);
        sxx += (t - meanT) * (t - meanT);
    }
    const double slope = sxx > 0 ? sxy / sxx : 0;
    std::vector<double> residuals(values.size());
    for (int t = 0; t < count; ++t)
        residuals[size_t(t)] = values[size_t(t)] - meanY - slope * (t - meanT);
    double total = 0;
    for (const double r : residuals)
        total += r * r;
    const double scale = std::max(std::abs(meanY), 1.0);
    if (total <= 1e-20 * scale * scale * count)
        return 0;
    const auto correlation = [&](int lag) {
        double sum = 0;
        for (int t = lag; t < count; ++t)
            sum += residuals[size_t(t)] * residuals[size_t(t - lag)];
        return sum / total;
    };
    // A season must fit twice; it is the lag whose correlation peaks highest above the noise's bound.
    const int longest = std::min(count / 2, longestSeason);
    // A product added to a sum costs far less than an array element.
    spend(int64_t(count) * (longest + 1) / 128);
    const double bound = 2 / std::sqrt(double(count));
    int best = 0;
    double bestCorrelation = bound;
    std::vector<double> correlations(size_t(longest) + 2, 0.0);
    for (int lag = 1; lag <= longest + 1 && lag < count; ++lag)
        correlations[size_t(lag)] = correlation(lag);
    const auto isPeak = [&](int lag) {
        const double r = correlations[size_t(lag)];
        return r > bound && r >= correlations[size_t(lag - 1)] && r >= correlations[size_t(lag + 1)];
    };
    for (int lag = 2; lag <= longest; ++lag) {
        if (isPeak(lag) && correlations[size_t(lag)] > bestCorrelation) {
            best = lag;
            bestCorrelation = correlations[size_t(lag)];
        }
    }
    // A multiple of the season peaks about as high as the season itself: the shortest of the near-best peaks wins.
    for (int lag = 2; lag < best; ++lag)
        if (isPeak(lag) && correlations[size_t(lag)] >= NearBestPeak * bestCorrelation)
            return lag;
    return best;
}
