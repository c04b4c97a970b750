#pragma once

#include <functional>
#include <span>
#include <vector>

/// Triple exponential smoothing with additive trend and season (Holt and Winters), fitted to a series of values at
/// equal steps by the smoothing constants that make its one-step forecasts' squared errors least.
class TSmoothing {
public:
    /// Seasons of 0 or 1 are none; a longer season needs two of them in the series. `spend` is told the work done,
    /// in values, and may throw to end it.
    TSmoothing(std::span<const double> values, int season, const std::function<void(int64_t)>& spend);

    /// The forecast a number of steps, which may be a fraction, past the last value.
    double Forecast(double steps) const;
    /// Half the width of the interval in which the value lies with that probability, for errors that are normal.
    double ConfidenceHalfWidth(double steps, double probability) const;

    double Alpha() const { return FAlpha; }
    double Beta() const { return FBeta; }
    double Gamma() const { return FGamma; }
    /// Of the one-step forecasts: the mean absolute error scaled by that of the naive forecast, the symmetric mean
    /// absolute percentage error, the mean absolute error and the root mean squared error.
    double Mase() const;
    double Smape() const;
    double Mae() const;
    double Rmse() const;

    /// The length of season that the values repeat best, from their autocorrelation once their trend is taken out;
    /// 0 when none stands out. Seasons are at most `longest` long and fit twice.
    static int DetectSeason(std::span<const double> values, int longest, const std::function<void(int64_t)>& spend);

private:
    struct TRun {
        double Level = 0;
        double Trend = 0;
        std::vector<double> Seasonal;
        std::vector<double> Fitted;
        double SquaredErrors = 0;
    };

    TRun Run(double alpha, double beta, double gamma, bool keepFitted) const;
    int Start() const { return FSeason > 1 ? FSeason : 1; }

    std::vector<double> FValues;
    int FSeason = 0;
    double FAlpha = 0;
    double FBeta = 0;
    double FGamma = 0;
    TRun FFit;
};
