#include "spreadsheet/formula/maths/Decimals.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

/// A magnitude as Digits x 10^Exponent.
struct TDecimal {
    int64_t Digits = 0;
    int Exponent = 0;
};

TDecimal ToDecimal(double magnitude) {
    std::array<char, 32> text{};
    const char* end =
        std::to_chars(text.begin(), text.end(), magnitude, std::chars_format::scientific, SignificantDigits - 1).ptr;
    TDecimal decimal;
    const char* c = text.data();
    for (; *c != 'e'; ++c) {
        if (*c != '.')
            decimal.Digits = decimal.Digits * 10 + (*c - '0');
    }
    std::from_chars(c + (c[1] == '+' ? 2 : 1), end, decimal.Exponent);
    decimal.Exponent -= SignificantDigits - 1;
    return decimal;
}

double FromDecimal(const TDecimal& decimal) {
    std::array<char, 48> text{};
    const int length =
        std::snprintf(text.data(), text.size(), "%llde%d", static_cast<long long>(decimal.Digits), decimal.Exponent);
    double value = decimal.Exponent > 0 ? HUGE_VAL : 0;
    std::from_chars(text.data(), text.data() + length, value);
    return value;
}

} // namespace

double RoundDecimal(double value, int places, TRounding rounding) {
    constexpr int BeyondAnyDouble = 400;
    if (value == 0 || !std::isfinite(value))
        return value;
    places = std::clamp(places, -BeyondAnyDouble, BeyondAnyDouble);
    const TDecimal decimal = ToDecimal(std::abs(value));
    const int dropped = -places - decimal.Exponent;
    if (dropped < 0)
        return value;
    const auto unit = int64_t(std::pow(10, std::min(dropped, SignificantDigits + 1)));
    const int64_t rest = decimal.Digits % unit;
    const bool up = rounding == TRounding::Nearest ? rest * 2 >= unit : rounding == TRounding::AwayFromZero && rest > 0;
    return std::copysign(FromDecimal({decimal.Digits / unit + up, -places}), value);
}

double RoundSignificant(double value) {
    if (!std::isfinite(value) || value == std::trunc(value))
        return value;
    return std::copysign(FromDecimal(ToDecimal(std::abs(value))), value);
}

bool SameDigits(double a, double b) {
    constexpr double LastDigit = 1e-14;
    if (a == b || !(std::abs(a - b) <= std::abs(a) * LastDigit))
        return a == b;
    const TDecimal first = ToDecimal(std::abs(a));
    const TDecimal second = ToDecimal(std::abs(b));
    return first.Digits == second.Digits && first.Exponent == second.Exponent;
}

double AddCancelling(double a, double b) {
    constexpr double LastBits = 0x1p-50;
    const double sum = a + b;
    return std::abs(sum) < std::abs(a) * LastBits ? 0 : sum;
}
