#include "image/core/metadata/Numbers.h"

#include <climits>
#include <cmath>

double StrToFloatAnySeparator(const QByteArray& text, double fallback) {
    bool isNumber = false;
    const double value = QByteArray(text.constData()).replace(',', '.').toDouble(&isNumber);
    return isNumber && std::isfinite(value) ? value : fallback;
}

QByteArray FloatToStrDot(double value) {
    constexpr int SignificantDigits = 15;
    return QByteArray::number(value, 'g', SignificantDigits);
}

TRational FloatToRational(double value, double tolerance) {
    constexpr int32_t Huge = 999'999'999;
    constexpr double Tiny = 1e-19;
    const int sign = value < 0 ? -1 : 1;
    const double target = std::abs(value);
    if (std::isnan(target) || target == 0)
        return {};
    if (target > INT32_MAX)
        return {sign * Huge, 1};
    if (target < Tiny)
        return {sign, Huge};

    // The convergents of the continued fraction.
    TRational best{int32_t(target), 1};
    double previous = 0;
    for (double rest = target; rest != std::trunc(rest);) {
        rest = 1 / (rest - std::trunc(rest));
        const double denominator = best.Denominator * std::trunc(rest) + previous;
        const double numerator = std::trunc(denominator * target + 0.5);
        if (numerator > INT32_MAX || denominator > INT32_MAX)
            break;
        previous = best.Denominator;
        best = {int32_t(numerator), int32_t(denominator)};
        if (std::abs(target - numerator / denominator) < tolerance)
            break;
    }
    return {sign * best.Numerator, best.Denominator};
}
