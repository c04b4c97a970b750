#pragma once

#include "spreadsheet/formula/functions/Collecting.h"

/// The statistics that SUBTOTAL, AGGREGATE and the database functions choose from, by the numbers of the first two.
enum class TStatistic {
    Average = 1,
    Count,
    CountA,
    Max,
    Min,
    Product,
    StDev,
    StDevP,
    Total,
    Var,
    VarP,
    Median,
    Mode,
    // These take a second number: which one, or which share.
    Large,
    Small,
    PercentileInc,
    QuartileInc,
    PercentileExc,
    QuartileExc,
};

/// Both counts give how many numbers there are. Throws ECellError.
double StatisticOf(TStatistic statistic, TNumbers numbers, double k = 0);

/// The statistic of the values that a function has picked. Only the counts get past an error.
class TPickedValues {
public:
    explicit TPickedValues(TStatistic statistic) : FStatistic(statistic) {}

    void Add(const TValue& value);
    double Result(double k = 0) { return StatisticOf(FStatistic, std::move(FNumbers), k); }

    /// A variance or standard deviation as AGGREGATE gives it: from the sums of the numbers and of their squares,
    /// which differs from the mean's deviations in the last digits. Any other statistic as Result gives it.
    double ResultFromSums();

private:
    TStatistic FStatistic;
    TNumbers FNumbers;
};
