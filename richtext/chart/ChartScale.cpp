// The scales of a chart's axes: their steps, their bands of dates and the texts of their ticks.
#include "richtext/chart/ChartScale.h"

#include "richtext/chart/Chart.h"
#include "richtext/chart/ChartNumbers.h"

#include <QDate>
#include <cmath>
#include <limits>
#include <optional>

namespace {

/// An axis of dates has no more bands than these: some thirty years of days.
constexpr qint64 MostDateSlots = 11000;

} // namespace

TScale LogScaleOf(double leastAboveZero, double most, const TChartAxis& axis) {
    TScale scale;
    scale.LogBase = axis.LogBase;
    scale.Step = axis.LogBase;
    const double base = std::log(axis.LogBase);
    if (!std::isfinite(leastAboveZero) || leastAboveZero <= 0)
        leastAboveZero = 1;
    if (!std::isfinite(most) || most < leastAboveZero)
        most = leastAboveZero;
    // Powers beyond these are damage, or a range no one could read; their values stay finite.
    const double MostPower = std::floor(300 / std::log10(axis.LogBase));
    const double low = std::clamp(std::floor(std::log(leastAboveZero) / base + 1e-9), -MostPower, MostPower);
    double high = std::clamp(std::ceil(std::log(most) / base - 1e-9), -MostPower, MostPower);
    if (high <= low)
        high = low + 1;
    scale.Low = axis.Minimum && *axis.Minimum > 0 ? *axis.Minimum : std::pow(axis.LogBase, low);
    scale.High = axis.Maximum && *axis.Maximum > 0 ? *axis.Maximum : std::pow(axis.LogBase, high);
    if (!std::isfinite(scale.High) || !std::isfinite(scale.Low) || scale.Low <= 0 || scale.High <= scale.Low * 1.000001)
        scale.Low = std::pow(axis.LogBase, low), scale.High = std::pow(axis.LogBase, high);
    return scale;
}

TScale ScaleOf(double least, double most, int mostSteps, const TChartAxis* axis, bool startsAtZero, bool hasHeadroom) {
    // Values so large that their range has no size are damage.
    if (!std::isfinite(most - least) || least > most)
        least = 0, most = 1;
    // The highest value stands a little below the top of the axis, the lowest above its bottom.
    constexpr double Headroom = 0.05;
    if (hasHeadroom && most > 0)
        most += (most - std::min(least, 0.0)) * Headroom;
    if (hasHeadroom && least < 0)
        least -= (std::max(most, 0.0) - least) * Headroom;
    // A range well away from zero keeps its own start, as charts do where the lowest value is over five sixths of the
    // highest.
    constexpr double FarFromZero = 5.0 / 6;
    if (startsAtZero && least > 0 && least < most * FarFromZero)
        least = 0;
    if (startsAtZero && most < 0 && most > least * FarFromZero)
        most = 0;
    if (axis && axis->Minimum)
        least = *axis->Minimum;
    if (axis && axis->Maximum)
        most = *axis->Maximum;
    if (!std::isfinite(most - least) || !std::isfinite(most + least))
        least = 0, most = 1;
    if (most <= least)
        most = least + (least == 0 ? 1 : std::fabs(least) * 0.1);
    if (most <= least)
        least = 0, most = 1;
    TScale scale;
    const double rough = (most - least) / std::max(mostSteps, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    scale.Step = magnitude * 10;
    for (const double multiple : {1.0, 2.0, 5.0})
        if (multiple * magnitude >= rough * (1 - 1e-9)) {
            scale.Step = multiple * magnitude;
            break;
        }
    if (axis && axis->MajorUnit && (most - least) / *axis->MajorUnit <= 1000)
        scale.Step = *axis->MajorUnit;
    scale.Low = axis && axis->Minimum ? least : std::floor(least / scale.Step + 1e-9) * scale.Step;
    scale.High = axis && axis->Maximum ? most : std::ceil(most / scale.Step - 1e-9) * scale.Step;
    if (scale.High <= scale.Low)
        scale.High = scale.Low + scale.Step;
    if (!std::isfinite(scale.Step) || scale.Step <= 0 || !std::isfinite(scale.High - scale.Low) ||
        (scale.High - scale.Low) / scale.Step > 1000)
        scale = {least, most, most - least};
    return scale;
}

TDateSlots DateSlotsOf(const TChart& chart, const TChartAxis* axis, size_t count) {
    TDateSlots dates;
    if (!axis || !axis->BaseTimeUnit || chart.Groups.empty() || chart.Groups.front().Series.empty())
        return dates;
    const TChartSeries& series = chart.Groups.front().Series.front();
    const QDate epoch = chart.Date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // Serial numbers beyond these are no dates.
    constexpr double LastSerial = 2958465;
    const auto dateOf = [&](double serial) { return epoch.addDays(qint64(std::floor(serial))); };
    const auto unitOf = [&](double serial) -> qint64 {
        const QDate date = dateOf(serial);
        return axis->BaseTimeUnit == 'y'   ? date.year()
               : axis->BaseTimeUnit == 'm' ? qint64(date.year()) * 12 + date.month() - 1
                                           : qint64(std::floor(serial));
    };
    std::optional<qint64> first, last;
    for (size_t i = 0; i < std::min(count, series.CategoryNumbers.size()); ++i)
        if (const std::optional<double>& serial = series.CategoryNumbers[i];
            serial && *serial >= 0 && *serial <= LastSerial) {
            const qint64 unit = unitOf(*serial);
            first = std::min(first.value_or(unit), unit), last = std::max(last.value_or(unit), unit);
        }
    if (!first || *last - *first >= MostDateSlots)
        return dates;
    dates.Count = size_t(*last - *first + 1);
    for (size_t i = 0; i < count; ++i) {
        const std::optional<double> serial =
            i < series.CategoryNumbers.size() ? series.CategoryNumbers[i] : std::nullopt;
        dates.Slots.push_back(serial && *serial >= 0 && *serial <= LastSerial ? size_t(unitOf(*serial) - *first)
                                                                              : std::min(i, dates.Count - 1));
    }
    const QString format = !axis->FormatFromSource && !axis->FormatCode.isEmpty() ? axis->FormatCode
                           : !series.CategoryFormat.isEmpty() && series.CategoryFormat != u"General"
                               ? series.CategoryFormat
                               : QStringLiteral("m/d/yyyy");
    for (size_t slot = 0; slot < dates.Count; ++slot) {
        const qint64 unit = *first + qint64(slot);
        const QDate date = axis->BaseTimeUnit == 'y'   ? QDate(int(unit), 1, 1)
                           : axis->BaseTimeUnit == 'm' ? QDate(int(unit / 12), int(unit % 12) + 1, 1)
                                                       : epoch.addDays(unit);
        dates.Labels.push_back(FormatChartNumber(double(epoch.daysTo(date)), format, chart.Date1904));
    }
    // The labels' step, in the axis's own unit where it gives one.
    if (axis->MajorUnit) {
        const char major = axis->MajorTimeUnit ? axis->MajorTimeUnit : axis->BaseTimeUnit;
        const auto daysIn = [](char unit) { return unit == 'y' ? 365.25 : unit == 'm' ? 30.4375 : 1.0; };
        dates.Every = size_t(std::clamp(std::round(*axis->MajorUnit * daysIn(major) / daysIn(axis->BaseTimeUnit)), 1.0,
                                        double(MostDateSlots)));
    }
    return dates;
}

QString TickText(double value, const TChartAxis* axis, const QString& sourceFormat, bool date1904, double step) {
    QString format = axis && !axis->FormatFromSource ? axis->FormatCode : sourceFormat;
    if (format.isEmpty() || format.compare(u"General", Qt::CaseInsensitive) == 0) {
        // Steps of a tenth are not shown as 0.30000000000000004.
        const int decimals = std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 10);
        return FormatChartNumber(std::round(value * std::pow(10, decimals)) / std::pow(10, decimals), format, date1904);
    }
    return FormatChartNumber(value, format, date1904);
}
