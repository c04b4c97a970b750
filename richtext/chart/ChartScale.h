// The scales of a chart's axes: their steps of round numbers or of powers, the bands of dates, and the texts of ticks.
#pragma once

#include "richtext/chart/Chart.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

/// Steps of an axis that fall on round numbers, as charts choose them.
struct TScale {
    double Low = 0;
    double High = 1;
    double Step = 1;
    double LogBase = 0; ///< Of a logarithmic scale, whose ticks are each `LogBase` times the one before.

    double Share(double value) const {
        if (LogBase > 0)
            return value > 0 && High > Low ? std::log(value / Low) / std::log(High / Low)
                                           : -std::numeric_limits<double>::infinity();
        return High > Low ? (value - Low) / (High - Low) : 0;
    }
    std::vector<double> Ticks() const {
        std::vector<double> ticks;
        if (LogBase > 0) {
            const double count = std::round(std::log(High / Low) / std::log(LogBase));
            for (int i = 0; std::isfinite(count) && i <= std::min(count, 1000.0); ++i)
                ticks.push_back(Low * std::pow(LogBase, i));
            return ticks;
        }
        const int count = int(std::round((High - Low) / Step));
        for (int i = 0; i <= std::min(count, 1000); ++i)
            ticks.push_back(Low + i * Step);
        return ticks;
    }
    /// The step that a tick's text is rounded to.
    double StepAt(double tick) const { return LogBase > 0 ? tick : Step; }
    /// The value of the axis where the other crosses it.
    double Crossing(const TChartAxis* other) const {
        using enum TChartAxis::TCrosses;
        const TChartAxis::TCrosses crosses = other ? other->Crosses : AutoZero;
        if (crosses == Min || (crosses == AutoZero && LogBase > 0))
            return Low;
        if (crosses == Max)
            return High;
        return std::clamp(crosses == At ? other->CrossesAt : 0.0, Low, High);
    }
};

/// The ticks of a logarithmic axis: powers of its base from below the least value above zero to above the most.
TScale LogScaleOf(double leastAboveZero, double most, const TChartAxis& axis);

/// The round steps of an axis over values from `least` to `most`, no more than `mostSteps` of them, or as the axis
/// fixes them: from zero where `startsAtZero` and the values lie near it, with headroom beyond them if `hasHeadroom`.
TScale ScaleOf(double least, double most, int mostSteps, const TChartAxis* axis, bool startsAtZero,
               bool hasHeadroom = true);

/// The bands of an axis of dates: how many, the band of each point, the label of each band and how many bands
/// lie between labels. None where the axis is of categories.
struct TDateSlots {
    size_t Count = 0;
    std::vector<size_t> Slots;
    std::vector<QString> Labels;
    size_t Every = 0;
};

/// The bands of an axis of dates, counted in its unit from the first series' earliest date.
TDateSlots DateSlotsOf(const TChart& chart, const TChartAxis* axis, size_t count);

/// The text of a tick at `value`, by the axis's number format or its source's; a general one rounds it to `step`.
QString TickText(double value, const TChartAxis* axis, const QString& sourceFormat, bool date1904, double step);
