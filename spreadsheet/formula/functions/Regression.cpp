#include "spreadsheet/formula/functions/Collecting.h"
#include "spreadsheet/formula/functions/Routines.h"

#include <numeric>

namespace {

/// The means of two paired ranges and their sums of squares and products.
struct TPairSums {
    TPairSums(const TXLSCellsSource& knownY, const TXLSCellsSource& knownX) {
        const auto [y, x] = CollectPairs(knownY, knownX);
        Require(!x.empty(), errDiv0);
        Count = double(x.size());
        MeanX = Mean(x);
        MeanY = Mean(y);
        Sxx = SquaredDeviation(x);
        Syy = SquaredDeviation(y);
        Sxy = CrossDeviation(x, y);
    }

    explicit TPairSums(const TCall& call) : TPairSums(call.Cells(0), call.Cells(1)) {}

    double Slope() const {
        Require(Sxx > 0, errDiv0);
        return Sxy / Sxx;
    }

    double Forecast(double x) const { return MeanY + (x - MeanX) * Slope(); }

    double Correlation() const {
        Require(Sxx > 0 && Syy > 0, errDiv0);
        return Sxy / (std::sqrt(Sxx) * std::sqrt(Syy));
    }

    double Count, MeanX, MeanY, Sxx, Syy, Sxy;
};

template <bool OfSample> double DoCovariance(const TCall& call) {
    const TPairSums sums(call);
    Require(sums.Count > OfSample, errDiv0);
    return sums.Sxy / (sums.Count - OfSample);
}

double DoSteyx(const TCall& call) {
    const TPairSums sums(call);
    Require(sums.Count > 2, errDiv0);
    return std::sqrt(std::max(0.0, sums.Syy - sums.Sxy * sums.Slope()) / (sums.Count - 2));
}

/// The known values of LINEST, LOGEST, TREND and GROWTH. Beside a column of y each column of x is a variable, and
/// beside a row each row; x in the very shape of y is one variable.
class TKnownValues {
public:
    TKnownValues(const TCall& call, bool isExponential);

    TLinEstData Fit(bool withIntercept) const { return LinEst(FY, FX, withIntercept); }

    /// The y that a fit gives for new x values, or else for the known ones.
    TXLSArrayItem Predict(const TLinEstData& fit, const std::optional<TXLSCellsSource>& newX) const;

    /// From the scale of the fit back to that of y.
    double Unscaled(double value) const { return FIsExponential ? std::exp(value) : value; }

private:
    enum class TLayout { OneVariable, Columns, Rows };

    std::vector<TNumbers> Variables(const TXLSCellsSource& x) const;

    bool FIsExponential;
    TXLSCellsSource FShape;
    TLayout FLayout = TLayout::OneVariable;
    TNumbers FY;
    std::vector<TNumbers> FX;
};

// Ranges that do not fit together are #REF! before anything that they hold is looked at.
TKnownValues::TKnownValues(const TCall& call, bool isExponential)
    : FIsExponential(isExponential), FShape(call.Cells(0)) {
    constexpr int MaxVariables = 64;
    const std::optional<TXLSCellsSource> x = call.Has(1) ? std::optional(call.Cells(1)) : std::nullopt;
    if (x && !x->HasShapeOf(FShape)) {
        FLayout = FShape.Width() == 1 && x->Height() == FShape.Height() ? TLayout::Columns : TLayout::Rows;
        Require(FLayout == TLayout::Columns || (FShape.Height() == 1 && x->Width() == FShape.Width()), errRef);
    }
    Require(!x || x->Size() / FShape.Size() <= MaxVariables, errRef);
    FY = CollectMatrix(FShape);
    for (double& y : FY) {
        Require(!isExponential || y > 0);
        y = isExponential ? std::log(y) : y;
    }
    if (x) {
        FX = Variables(*x);
        return;
    }
    FX.emplace_back(FY.size());
    std::iota(FX[0].begin(), FX[0].end(), 1);
}

std::vector<TNumbers> TKnownValues::Variables(const TXLSCellsSource& x) const {
    const TNumbers numbers = CollectMatrix(x);
    if (FLayout == TLayout::OneVariable)
        return {numbers};
    std::vector<TNumbers> variables(FLayout == TLayout::Columns ? x.Width() : x.Height());
    for (size_t i = 0; i < numbers.size(); ++i)
        variables[FLayout == TLayout::Columns ? i % x.Width() : i / x.Width()].push_back(numbers[i]);
    return variables;
}

TXLSArrayItem TKnownValues::Predict(const TLinEstData& fit, const std::optional<TXLSCellsSource>& newX) const {
    const std::vector<TNumbers> x = newX ? Variables(*newX) : FX;
    Require(x.size() == FX.size(), errRef);
    const TXLSCellsSource& shape = newX ? *newX : FShape;
    TXLSArrayItem results(FLayout == TLayout::Columns ? 1 : shape.Width(),
                          FLayout == TLayout::Rows ? 1 : shape.Height());
    for (size_t i = 0; i < x[0].size(); ++i) {
        double y = fit.Intercept;
        for (size_t variable = 0; variable < x.size(); ++variable)
            y += fit.Slopes[variable] * x[variable][i];
        results.Values()[i] = Unscaled(y);
    }
    return results;
}

void AddStatistics(TXLSArrayItem& table, const TLinEstData& fit, bool withIntercept) {
    const int count = int(fit.Slopes.size());
    for (int i = 0; i < count; ++i)
        table.At(count - 1 - i, 1) = fit.SlopeErrors[i];
    if (withIntercept)
        table.At(count, 1) = fit.InterceptError;
    table.At(0, 2) = fit.SSe == 0 ? 1 : fit.SSr / (fit.SSr + fit.SSe);
    table.At(1, 2) = std::sqrt(fit.SSe / std::max(fit.ResidualDf, 1));
    table.At(0, 3) = (fit.SSr / fit.RegressionDf) / (fit.SSe / fit.ResidualDf);
    table.At(1, 3) = fit.ResidualDf;
    table.At(0, 4) = fit.SSr;
    table.At(1, 4) = fit.SSe;
}

// The first row holds the slopes, the last variable's first, and then the intercept.
template <bool IsExponential> TXLSArrayItem DoLinest(const TCall& call) {
    constexpr int RowsWithStatistics = 5;
    const TKnownValues known(call, IsExponential);
    const bool withIntercept = call.Boolean(2, true);
    const TLinEstData fit = known.Fit(withIntercept);
    const int count = int(fit.Slopes.size());
    TXLSArrayItem table(count + 1, call.Boolean(3) ? RowsWithStatistics : 1, errNA);
    for (int i = 0; i < count; ++i)
        table.At(count - 1 - i, 0) = known.Unscaled(fit.Slopes[i]);
    table.At(count, 0) = known.Unscaled(fit.Intercept);
    if (call.Boolean(3))
        AddStatistics(table, fit, withIntercept);
    return table;
}

template <bool IsExponential> TXLSArrayItem DoTrend(const TCall& call) {
    const TKnownValues known(call, IsExponential);
    return known.Predict(known.Fit(call.Boolean(3, true)), call.Has(2) ? std::optional(call.Cells(2)) : std::nullopt);
}

} // namespace

TRoutines RegressionRoutines() {
    return {
        {"CORREL PEARSON", [](const TCall& call) { return TPairSums(call).Correlation(); }},
        {"RSQ", [](const TCall& call) { return std::pow(TPairSums(call).Correlation(), 2); }},
        {"COVAR COVARIANCE.P", DoCovariance<false>},
        {"COVARIANCE.S", DoCovariance<true>},
        {"SLOPE", [](const TCall& call) { return TPairSums(call).Slope(); }},
        {"INTERCEPT", [](const TCall& call) { return TPairSums(call).Forecast(0); }},
        {"FORECAST FORECAST.LINEAR",
         [](double at, const TXLSCellsSource& y, const TXLSCellsSource& x) { return TPairSums(y, x).Forecast(at); }},
        {"STEYX", DoSteyx},
        {"LINEST", DoLinest<false>},
        {"LOGEST", DoLinest<true>},
        {"TREND", DoTrend<false>},
        {"GROWTH", DoTrend<true>},
    };
}
