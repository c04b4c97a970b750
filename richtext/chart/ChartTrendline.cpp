// The polynomial of least squares that a trendline follows.
#include "richtext/chart/ChartTrendline.h"

#include <cmath>

std::vector<double> PolynomialFit(const std::vector<std::pair<double, double>>& points, int order) {
    order = std::min(order, int(points.size()) - 1);
    if (order < 1)
        return {};
    double middle = 0;
    for (const auto& [x, y] : points)
        middle += x / double(points.size());
    double spread = 0;
    for (const auto& [x, y] : points)
        spread = std::max(spread, std::fabs(x - middle));
    if (!(spread > 0) || !std::isfinite(spread))
        return {};
    // The normal equations, in distances scaled to at most 1 so that high powers keep their precision.
    const size_t n = size_t(order) + 1;
    std::vector<std::vector<double>> rows(n, std::vector<double>(n + 1));
    for (const auto& [x, y] : points) {
        const double u = (x - middle) / spread;
        std::vector<double> powers(2 * n, 1);
        for (size_t k = 1; k < powers.size(); ++k)
            powers[k] = powers[k - 1] * u;
        for (size_t r = 0; r < n; ++r) {
            for (size_t c = 0; c < n; ++c)
                rows[r][c] += powers[r + c];
            rows[r][n] += powers[r] * y;
        }
    }
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::fabs(rows[r][c]) > std::fabs(rows[pivot][c]))
                pivot = r;
        if (std::fabs(rows[pivot][c]) < 1e-12)
            return {};
        std::swap(rows[c], rows[pivot]);
        for (size_t r = 0; r < n; ++r)
            if (r != c) {
                const double factor = rows[r][c] / rows[c][c];
                for (size_t k = c; k <= n; ++k)
                    rows[r][k] -= factor * rows[c][k];
            }
    }
    std::vector<double> terms{middle};
    for (size_t k = 0; k < n; ++k)
        terms.push_back(rows[k][n] / rows[k][k] / std::pow(spread, double(k)));
    return terms;
}
