// The trendlines of a chart's series: moving averages, and polynomials fitted by least squares.
#pragma once

#include "richtext/chart/Chart.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

/// The polynomial of `order` nearest to the points by least squares, in powers of their distance from their middle
/// across: the middle, then the polynomial's terms from the constant up. Empty where the points fix none.
std::vector<double> PolynomialFit(const std::vector<std::pair<double, double>>& points, int order);

/// The points of a trendline, as many as draw it smoothly, through `place`.
template <typename TPlace>
QPolygonF TrendlineOf(const TChartTrendline& line, const std::vector<std::pair<double, double>>& points, TPlace place) {
    using enum TChartTrendline::TKind;
    QPolygonF curve;
    if (line.Kind == MovingAverage) {
        const size_t period = size_t(line.Period);
        double sum = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            sum += points[i].second;
            if (i >= period)
                sum -= points[i - period].second;
            if (i + 1 >= period)
                curve.append(place(points[i].first, sum / double(period)));
        }
        return curve;
    }
    // Each kind is a polynomial fitted by least squares, of the logarithms of the values across or up where the
    // kind says; points without a logarithm are left out.
    const bool logAcross = line.Kind == Logarithmic || line.Kind == Power;
    const bool logUp = line.Kind == Exponential || line.Kind == Power;
    std::vector<std::pair<double, double>> fitted;
    for (const auto& [x, y] : points)
        if ((!logAcross || x > 0) && (!logUp || y > 0))
            fitted.emplace_back(logAcross ? std::log(x) : x, logUp ? std::log(y) : y);
    const int order = line.Kind == Polynomial ? line.Order : 1;
    const std::vector<double> terms = PolynomialFit(fitted, order);
    if (terms.empty())
        return curve;
    double least = points.front().first, most = least;
    for (const auto& [x, y] : points)
        least = std::min(least, x), most = std::max(most, x);
    least -= line.Backward, most += line.Forward;
    if (logAcross)
        least = std::max(least, most * 1e-6);
    constexpr int Samples = 96;
    for (int i = 0; i <= Samples; ++i) {
        const double x = least + (most - least) * i / Samples;
        const double u = (logAcross ? std::log(x) : x);
        double value = 0;
        for (size_t power = terms.size(); power-- > 1;)
            value = value * (u - terms[0]) + terms[power];
        if (logUp)
            value = std::exp(std::clamp(value, -700.0, 700.0));
        if (std::isfinite(value))
            curve.append(place(x, value));
    }
    return curve;
}
