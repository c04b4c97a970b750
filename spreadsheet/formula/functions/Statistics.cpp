#include "spreadsheet/formula/functions/Statistics.h"

#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/maths/Decimals.h"

#include <numeric>
#include <unordered_map>

using enum TStatistic;

namespace {

constexpr int Quarters = 4;

double Variance(const TNumbers& numbers, bool ofSample) {
    Require(numbers.size() > size_t(ofSample), errDiv0);
    return SquaredDeviation(numbers) / double(numbers.size() - ofSample);
}

/// The numbers that occur most often, in the order of their first appearance.
TNumbers Modes(const TNumbers& numbers) {
    std::unordered_map<double, int> counts;
    int most = 0;
    for (const double number : numbers)
        most = std::max(most, ++counts[number]);
    Require(most > 1, errNA);
    TNumbers modes;
    std::ranges::copy_if(numbers, std::back_inserter(modes),
                         [&](double n) { return std::exchange(counts[n], 0) == most; });
    return modes;
}

double OrderStatistic(TStatistic statistic, TNumbers numbers, double k) {
    const auto n = double(numbers.size());
    if (statistic == QuartileInc || statistic == QuartileExc) {
        Require(k >= 0);
        k = std::trunc(k) / Quarters;
    }
    double position = k * (n - 1);
    if (statistic == Large || statistic == Small) {
        Require(k >= 1 && k <= n);
        position = statistic == Large ? n - std::ceil(k) : std::floor(k) - 1;
    } else if (statistic == PercentileExc || statistic == QuartileExc) {
        position = RoundSignificant(k * (n + 1)) - 1;
    } else {
        Require(k >= 0 && k <= 1);
    }
    Require(position >= 0 && position <= n - 1);
    // Only the two numbers around the position need to be in their places.
    const auto below = numbers.begin() + ptrdiff_t(position);
    std::ranges::nth_element(numbers, below);
    if (below + 1 != numbers.end())
        std::iter_swap(below + 1, std::min_element(below + 1, numbers.end()));
    return Interpolate(numbers, position);
}

template <TStatistic Statistic, TOtherValues Others = TOtherValues::Skip> double OfAll(const TCall& call) {
    return StatisticOf(Statistic, DoCollectAllValues(call, Others));
}

template <TStatistic Statistic> double OfRange(const TCall& call) {
    return StatisticOf(Statistic, DoCollectValues(call, 0), call.Number(1));
}

template <class TTerm> double SumOf(const TNumbers& numbers, TTerm term) {
    return std::transform_reduce(numbers.begin(), numbers.end(), 0.0, std::plus(), term);
}

TNumbers PositiveValues(const TCall& call, TXc12CellError whenNone) {
    const TNumbers numbers = DoCollectAllValues(call);
    Require(!numbers.empty(), whenNone);
    Require(std::ranges::min(numbers) > 0);
    return numbers;
}

/// The sum of that power of the standardized values.
double StandardMoment(const TNumbers& numbers, int power) {
    Require(numbers.size() >= size_t(power), errDiv0);
    const double mean = Mean(numbers);
    const double deviation = std::sqrt(SampleVariance(numbers));
    Require(deviation > 0, errDiv0);
    return SumOf(numbers, [&](double x) { return std::pow((x - mean) / deviation, power); });
}

double DoAveDev(const TCall& call) {
    const TNumbers numbers = DoCollectAllValues(call);
    const double mean = Mean(numbers);
    return SumOf(numbers, [&](double x) { return std::abs(x - mean); }) / double(numbers.size());
}

double DoDevSq(const TCall& call) {
    const TNumbers numbers = DoCollectAllValues(call);
    Require(!numbers.empty());
    return SquaredDeviation(numbers);
}

double DoGeomean(const TCall& call) {
    const TNumbers numbers = PositiveValues(call, errNum);
    return std::exp(SumOf(numbers, [](double x) { return std::log(x); }) / double(numbers.size()));
}

double DoHarmean(const TCall& call) {
    const TNumbers numbers = PositiveValues(call, errNA);
    return double(numbers.size()) / SumOf(numbers, [](double x) { return 1 / x; });
}

double DoKurt(const TCall& call) {
    const TNumbers numbers = DoCollectAllValues(call);
    const auto n = double(numbers.size());
    return (StandardMoment(numbers, 4) * n * (n + 1) / (n - 1) - 3 * (n - 1) * (n - 1)) / ((n - 2) * (n - 3));
}

double DoSkew(const TCall& call) {
    const TNumbers numbers = DoCollectAllValues(call);
    const auto n = double(numbers.size());
    return StandardMoment(numbers, 3) * n / ((n - 1) * (n - 2));
}

/// Unlike its relatives, MODE passes over texts that are written out, but refuses a reference to one empty cell.
TNumbers ModeValues(const TCall& call) {
    for (const TValue& argument : call.Arguments())
        Require(!argument.IsArea() || !argument.Area().IsCell() || !call.Reader().Value(argument.Area()).IsEmpty(),
                errValue);
    std::vector<TValue> arguments;
    std::ranges::remove_copy_if(call.Arguments(), std::back_inserter(arguments), &TValue::IsText);
    return DoCollectValues(call, arguments);
}

TXLSArrayItem Column(const TNumbers& numbers) {
    TXLSArrayItem column(1, int(numbers.size()));
    std::ranges::copy(numbers, column.Values().begin());
    return column;
}

template <bool Exclusive> double DoPercentRank(const TCall& call) {
    constexpr int DefaultDigits = 3;
    TNumbers numbers = DoCollectValues(call, 0);
    const double x = call.Number(1);
    const int digits = call.Integer(2, DefaultDigits);
    Require(digits >= 1);
    std::ranges::sort(numbers);
    Require(!numbers.empty() && x >= numbers.front() && x <= numbers.back(), errNA);
    if (numbers.size() == 1)
        return 1;
    const auto next = std::ranges::lower_bound(numbers, x);
    const double position = double(next - numbers.begin()) - (*next == x ? 0 : (*next - x) / (*next - next[-1]));
    const auto n = double(numbers.size());
    return RoundDecimal(Exclusive ? (position + 1) / (n + 1) : position / (n - 1), digits, TRounding::TowardZero);
}

int DoRank_Eq(double number, const TValue& range, bool ascending, const TCall& call) {
    Require(!Checked(range).IsPlain(), errValue);
    int rank = 1;
    bool isPresent = false;
    VisitValues(range, call.Reader(), [&](const TValue& value) {
        if (!value.IsNumber())
            return;
        isPresent |= value.Number() == number;
        rank += ascending ? value.Number() < number : value.Number() > number;
    });
    Require(isPresent, errNA);
    return rank;
}

double DoTrimMean(const TCall& call) {
    TNumbers numbers = DoCollectValues(call, 0);
    const double share = call.Number(1);
    Require(!numbers.empty() && share >= 0 && share < 1);
    std::ranges::sort(numbers);
    const auto dropped = size_t(RoundSignificant(double(numbers.size()) * share / 2));
    return Mean(std::span(numbers).subspan(dropped, numbers.size() - 2 * dropped));
}

TXLSArrayItem DoFrequency(const TCall& call) {
    const TNumbers data = DoCollectValues(call, 0);
    TNumbers bins = DoCollectValues(call, 1);
    if (bins.empty())
        bins.push_back(0);
    // The bins may come in any order; of equal ones the first takes the count.
    std::vector<size_t> order(bins.size());
    std::iota(order.begin(), order.end(), 0);
    const auto limit = [&](size_t bin) { return bins[bin]; };
    std::ranges::stable_sort(order, {}, limit);
    TNumbers counts(bins.size() + 1);
    for (const double number : data) {
        const auto bin = std::ranges::lower_bound(order, number, {}, limit);
        ++counts[bin == order.end() ? bins.size() : *bin];
    }
    return Column(counts);
}

double DoProb(const TXLSCellsSource& values, const TXLSCellsSource& chances, double lower, const TCall& call) {
    constexpr double Tolerance = 1e-7;
    const double upper = call.Number(3, lower);
    // A probability must be a number: a text among them is #VALUE!, where other functions pass over it.
    chances.Visit([](int64_t, const TValue& value) {
        Require(!value.IsText(), errValue);
        return true;
    });
    const TNumberPairs pairs = CollectPairs(values, chances);
    Require(std::abs(Sum(pairs.Second) - 1) < Tolerance);
    double sum = 0;
    for (size_t i = 0; i < pairs.First.size(); ++i) {
        Require(pairs.Second[i] >= 0 && pairs.Second[i] <= 1);
        sum += pairs.First[i] >= lower && pairs.First[i] <= upper ? pairs.Second[i] : 0;
    }
    return sum;
}

double DoStandardize(double x, double mean, double deviation) {
    Require(deviation > 0);
    return (x - mean) / deviation;
}

} // namespace

double StatisticOf(TStatistic statistic, TNumbers numbers, double k) {
    switch (statistic) {
    case Average:
        Require(!numbers.empty(), errDiv0);
        return Mean(numbers);
    case Count:
    case CountA:
        return double(numbers.size());
    case Max:
        return numbers.empty() ? 0 : std::ranges::max(numbers);
    case Min:
        return numbers.empty() ? 0 : std::ranges::min(numbers);
    case Product:
        return numbers.empty() ? 0 : std::accumulate(numbers.begin(), numbers.end(), 1.0, std::multiplies());
    case StDev:
    case StDevP:
        return std::sqrt(Variance(numbers, statistic == StDev));
    case Total:
        return Sum(numbers);
    case Var:
    case VarP:
        return Variance(numbers, statistic == Var);
    case Median:
        return OrderStatistic(PercentileInc, std::move(numbers), 0.5);
    case Mode:
        return Modes(numbers).front();
    default:
        return OrderStatistic(statistic, std::move(numbers), k);
    }
}

void TPickedValues::Add(const TValue& value) {
    if (FStatistic != Count && FStatistic != CountA)
        Checked(value);
    if (value.IsNumber())
        FNumbers.push_back(value.Number());
    else if (FStatistic == CountA && !value.IsEmpty())
        FNumbers.push_back(0);
}

double TPickedValues::ResultFromSums() {
    const bool ofSample = FStatistic == Var || FStatistic == StDev;
    if (!ofSample && FStatistic != VarP && FStatistic != StDevP)
        return Result();
    Require(FNumbers.size() > size_t(ofSample), errDiv0);
    const auto n = double(FNumbers.size());
    double sum = 0;
    double squares = 0;
    for (const double number : FNumbers) {
        sum += number;
        squares += number * number;
    }
    // The sample's form divides the sum first, the population's multiplies the squares: each as Excel's digits show.
    const double variance =
        std::max(0.0, ofSample ? (squares - sum * sum / n) / (n - 1) : (n * squares - sum * sum) / (n * n));
    return FStatistic == StDev || FStatistic == StDevP ? std::sqrt(variance) : variance;
}

TRoutines StatisticsRoutines() {
    constexpr auto A = TOtherValues::Count;
    return {
        {"AVERAGEA", OfAll<Average, A>},
        {"MAXA", OfAll<Max, A>},
        {"MINA", OfAll<Min, A>},
        {"PRODUCT", OfAll<Product>},
        {"STDEV STDEV.S", OfAll<StDev>},
        {"STDEVP STDEV.P", OfAll<StDevP>},
        {"VAR VAR.S", OfAll<Var>},
        {"VARP VAR.P", OfAll<VarP>},
        {"STDEVA", OfAll<StDev, A>},
        {"STDEVPA", OfAll<StDevP, A>},
        {"VARA", OfAll<Var, A>},
        {"VARPA", OfAll<VarP, A>},
        {"MEDIAN", OfAll<Median>},
        {"LARGE", OfRange<Large>},
        {"SMALL", OfRange<Small>},
        {"PERCENTILE PERCENTILE.INC", OfRange<PercentileInc>},
        {"QUARTILE QUARTILE.INC", OfRange<QuartileInc>},
        {"PERCENTILE.EXC", OfRange<PercentileExc>},
        {"QUARTILE.EXC", OfRange<QuartileExc>},
        {"PERCENTRANK PERCENTRANK.INC", DoPercentRank<false>},
        {"PERCENTRANK.EXC", DoPercentRank<true>},
        {"MODE MODE.SNGL", [](const TCall& call) { return Modes(ModeValues(call)).front(); }},
        {"MODE.MULT", [](const TCall& call) { return Column(Modes(ModeValues(call))); }},
        {"RANK RANK.EQ", DoRank_Eq},
        {"AVEDEV", DoAveDev},
        {"DEVSQ", DoDevSq},
        {"GEOMEAN", DoGeomean},
        {"HARMEAN", DoHarmean},
        {"KURT", DoKurt},
        {"SKEW", DoSkew},
        {"TRIMMEAN", DoTrimMean},
        {"FREQUENCY", DoFrequency},
        {"PROB", DoProb},
        {"STANDARDIZE", DoStandardize},
    };
}
