#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/maths/Samples.h"
#include "spreadsheet/formula/maths/Smoothing.h"

#include <map>

namespace {

constexpr int LongestSeason = 8760;
/// Of the points of the timeline's steps, so many may lack a value and be completed.
constexpr double MostMissing = 0.3;

enum class TAggregation { Average = 1, Count, CountA, Max, Median, Min, Sum };

/// The values at equal steps of a timeline, as the forecasting functions prepare them: sorted by time, the values
/// of one time aggregated, and the steps that have none completed.
struct TSeries {
    std::vector<double> Values;
    double Step = 0;
    double Last = 0;
};

double Aggregate(std::vector<double> numbers, TAggregation aggregation, int given) {
    switch (aggregation) {
    case TAggregation::Count:
        return double(numbers.size());
    case TAggregation::CountA:
        return double(given);
    default:
        break;
    }
    if (numbers.empty())
        return NAN;
    switch (aggregation) {
    case TAggregation::Max:
        return *std::ranges::max_element(numbers);
    case TAggregation::Min:
        return *std::ranges::min_element(numbers);
    case TAggregation::Sum:
        return Sum(numbers);
    case TAggregation::Median:
        std::ranges::sort(numbers);
        return Interpolate(numbers, (double(numbers.size()) - 1) / 2);
    default:
        return Mean(numbers);
    }
}

TSeries Series(const TCall& call, int valuesIndex, int completionIndex, int aggregationIndex) {
    const TXLSCellsSource values = call.Cells(valuesIndex);
    const TXLSCellsSource timeline = call.Cells(valuesIndex + 1);
    const double completion = call.Number(completionIndex, 1);
    Require(completion == 0 || completion == 1);
    const int aggregation = call.Integer(aggregationIndex, 1);
    Require(aggregation >= 1 && aggregation <= 7);
    Require(values.Size() == timeline.Size(), errNA);
    values.Anticipate();
    timeline.Anticipate();
    call.Evaluator().Spend(values.Size());

    // The numbers of each time, and how many values it was given.
    std::map<double, std::pair<std::vector<double>, int>> byTime;
    for (int64_t position = 0; position < values.Size(); ++position) {
        const TValue time = Checked(timeline.At(position));
        const TValue value = Checked(values.At(position));
        Require(time.IsNumber(), errValue);
        Require(value.IsNumber() || value.IsEmpty(), errValue);
        auto& [numbers, given] = byTime[time.Number()];
        if (value.IsNumber()) {
            numbers.push_back(value.Number());
            ++given;
        }
    }
    Require(byTime.size() >= 2);

    // The step is the shortest; every other difference must be a whole number of them.
    double step = INFINITY;
    for (auto next = std::next(byTime.begin()); next != byTime.end(); ++next)
        step = std::min(step, next->first - std::prev(next)->first);
    const double first = byTime.begin()->first;
    TSeries series{.Step = step, .Last = byTime.rbegin()->first};
    const double steps = std::round((series.Last - first) / step);
    Require(steps < double(MaxArraySize));
    series.Values.assign(size_t(steps) + 1, NAN);
    for (const auto& [time, entry] : byTime) {
        const double place = (time - first) / step;
        Require(std::abs(place - std::round(place)) <= 1e-9 * std::max(1.0, place));
        series.Values[size_t(std::round(place))] = Aggregate(entry.first, TAggregation(aggregation), entry.second);
    }

    const auto missing = std::ranges::count_if(series.Values, [](double value) { return std::isnan(value); });
    Require(double(missing) <= MostMissing * double(series.Values.size()));
    Require(missing < qsizetype(series.Values.size()));
    // A missing point is 0, or lies on the line between its neighbours; before the first value or after the last,
    // it is the nearest.
    const size_t count = series.Values.size();
    size_t previous = count;
    for (size_t i = 0; i < count; ++i) {
        if (std::isnan(series.Values[i]))
            continue;
        const size_t from = previous == count ? 0 : previous + 1;
        for (size_t j = from; j < i; ++j)
            series.Values[j] = completion == 0 || previous == count
                                   ? (completion == 0 ? 0 : series.Values[i])
                                   : series.Values[previous] + (series.Values[i] - series.Values[previous]) *
                                                                   double(j - previous) / double(i - previous);
        previous = i;
    }
    for (size_t j = previous + 1; j < count; ++j)
        series.Values[j] = completion == 0 ? 0 : series.Values[previous];
    return series;
}

std::function<void(int64_t)> Spending(const TCall& call) {
    return [&call](int64_t values) { call.Evaluator().Spend(values); };
}

/// A seasonality argument: 1 detects the season, 0 has none.
int Season(const TCall& call, int index, const TSeries& series) {
    const double season = std::trunc(call.Number(index, 1));
    Require(season >= 0 && season <= LongestSeason);
    if (season == 1)
        return TSmoothing::DetectSeason(series.Values, LongestSeason, Spending(call));
    Require(season == 0 || 2 * season <= double(series.Values.size()));
    return int(season);
}

TSmoothing Model(const TCall& call, const TSeries& series, int seasonIndex) {
    return {series.Values, Season(call, seasonIndex, series), Spending(call)};
}

/// The steps from the timeline's end to a target, which may not lie before it.
double StepsTo(double target, const TSeries& series) {
    Require(target >= series.Last);
    const double steps = (target - series.Last) / series.Step;
    Require(std::isfinite(steps));
    return steps;
}

double DoForecastEts(double target, const TCall& call) {
    const TSeries series = Series(call, 1, 4, 5);
    return Model(call, series, 3).Forecast(StepsTo(target, series));
}

double DoForecastEtsConfint(double target, const TCall& call) {
    const TSeries series = Series(call, 1, 5, 6);
    const double confidence = call.Number(3, 0.95);
    Require(confidence > 0 && confidence < 1);
    return Model(call, series, 4).ConfidenceHalfWidth(StepsTo(target, series), confidence);
}

double DoForecastEtsSeasonality(const TCall& call) {
    const TSeries series = Series(call, 0, 2, 3);
    return TSmoothing::DetectSeason(series.Values, LongestSeason, Spending(call));
}

double DoForecastEtsStat(const TCall& call) {
    const TSeries series = Series(call, 0, 4, 5);
    const int statistic = call.Integer(2);
    Require(statistic >= 1 && statistic <= 8);
    if (statistic == 8)
        return series.Step;
    const TSmoothing model = Model(call, series, 3);
    switch (statistic) {
    case 1:
        return model.Alpha();
    case 2:
        return model.Beta();
    case 3:
        return model.Gamma();
    case 4:
        return model.Mase();
    case 5:
        return model.Smape();
    case 6:
        return model.Mae();
    default:
        return model.Rmse();
    }
}

} // namespace

TRoutines ForecastingRoutines() {
    return {
        {"FORECAST.ETS", DoForecastEts},
        {"FORECAST.ETS.CONFINT", DoForecastEtsConfint},
        {"FORECAST.ETS.SEASONALITY", DoForecastEtsSeasonality},
        {"FORECAST.ETS.STAT", DoForecastEtsStat},
    };
}
