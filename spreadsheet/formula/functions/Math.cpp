#include "spreadsheet/formula/evaluation/Operators.h"
#include "spreadsheet/formula/functions/Collecting.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/maths/Decimals.h"
#include "spreadsheet/formula/maths/Matrix.h"

#include <QRandomGenerator>
#include <numbers>

using std::numbers::pi;

namespace {

/// Beyond this an angle has no digits left that matter.
double Angle(double x) {
    Require(std::abs(x) < 0x1p27);
    return x;
}

double DoAtan2(double x, double y) {
    Require(x != 0 || y != 0, errDiv0);
    return std::atan2(y, x);
}

double DoLog(double x, const TCall& call) {
    const double base = call.Count() > 1 ? call.Number(1) : 10;
    Require(x > 0 && base > 0);
    Require(base != 1, errDiv0);
    return base == 10 ? std::log10(x) : std::log(x) / std::log(base);
}

double DoMod(double number, double divisor) {
    constexpr double LargestQuotient = 1125900000000;
    Require(divisor != 0, errDiv0);
    Require(std::abs(number / divisor) < LargestQuotient);
    const double rest = std::fmod(number, divisor);
    return rest != 0 && (rest < 0) != (divisor < 0) ? rest + divisor : rest;
}

template <TRounding Rounding> double DoRound(double x, int places) {
    return RoundDecimal(x, places, Rounding);
}

double Floor(double x) {
    return std::floor(RoundSignificant(x));
}

/// The multiple of a step below or above x.
double MultipleBelow(double x, double step) {
    return step == 0 ? 0 : RoundSignificant(Floor(x / step) * step);
}

double MultipleAbove(double x, double step) {
    return -MultipleBelow(-x, step);
}

double DoFloor(double x, double step) {
    Require(x <= 0 || step >= 0);
    Require(x == 0 || step != 0, errDiv0);
    return MultipleBelow(x, step);
}

double DoCeiling(double x, double step) {
    Require(x <= 0 || step >= 0);
    return MultipleAbove(x, step);
}

/// Away from zero, to the next number that leaves that remainder when divided by 2.
double RoundToParity(double x, int remainder) {
    const double magnitude = std::ceil(std::abs(x));
    return (magnitude + (std::fmod(magnitude, 2) != remainder)) * (x < 0 ? -1 : 1);
}

/// n (n - 1) ... for k factors, and, for combinations, divided by k!.
double FallingProduct(double n, double k, bool isCombination) {
    Require(n >= 0 && k >= 0);
    n = std::trunc(n);
    k = std::trunc(k);
    Require(k <= n);
    k = isCombination ? std::min(k, n - k) : k;
    double product = 1;
    for (double i = 1; i <= k && std::isfinite(product); ++i)
        product = isCombination ? std::round(product / i * (n - k + i)) : product * (n - k + i);
    return product;
}

/// A higher form lets smaller numerals stand before a larger one: 499 is CDXCIX, LDVLIV, XDIX, VDIV or ID.
QString DoRoman(double number, const TCall& call) {
    constexpr std::pair<int, char16_t> Numerals[] = {{1000, u'M'}, {500, u'D'}, {100, u'C'}, {50, u'L'},
                                                     {10, u'X'},   {5, u'V'},   {1, u'I'}};
    constexpr int Count = std::size(Numerals);
    constexpr int ShortestForm = 4;
    const TValue given = call.Has(1) ? call[1] : 0;
    const double form = given.IsBoolean() ? (given.Boolean() ? 0 : ShortestForm)
                                          : Checked(ValueAsFloat(given, call.Conventions())).Number();
    Require(number >= 0 && number < 4000 && form >= 0 && form < ShortestForm + 1, errValue);
    QString text;
    int rest = int(number);
    for (int i = 0; i < Count; ++i) {
        const auto [value, letter] = Numerals[i];
        text += QString(rest / value, letter);
        rest %= value;
        const int classic = i + 2 - i % 2;
        for (int k = std::min(classic + int(form), Count - 1); k >= classic; --k) {
            if (rest >= value - Numerals[k].first) {
                text.append(Numerals[k].second).append(letter);
                rest -= value - Numerals[k].first;
                break;
            }
        }
    }
    return text;
}

/// Elimination and multiplication take the cube of the size, so it is bounded.
void RequireAffordable(int64_t steps) {
    Require(steps <= int64_t(1) << 30);
}

TXLSMatrix PopulateMatrix(const TXLSCellsSource& source) {
    const TNumbers numbers = CollectMatrix(source);
    TXLSMatrix matrix(source.Width(), source.Height());
    std::ranges::copy(numbers, &matrix(0, 0));
    return matrix;
}

TXLSMatrix SquareMatrix(const TXLSCellsSource& source) {
    Require(source.Width() == source.Height(), errValue);
    const TXLSMatrix matrix = PopulateMatrix(source);
    RequireAffordable(source.Size() * source.Width());
    return matrix;
}

/// A matrix that overflows anywhere is #NUM! as a whole, which is one value and spills nowhere.
TXLSArrayItem ToArray(const TXLSMatrix& matrix) {
    TXLSArrayItem array(matrix.Cols(), matrix.Rows());
    for (int row = 0; row < matrix.Rows(); ++row) {
        for (int col = 0; col < matrix.Cols(); ++col) {
            Require(std::isfinite(matrix(col, row)));
            array.At(col, row) = matrix(col, row);
        }
    }
    return array;
}

TXLSArrayItem DoMInverse(const TXLSCellsSource& source) {
    const std::optional<TXLSMatrix> inverse = SquareMatrix(source).Inverse();
    Require(inverse.has_value());
    return ToArray(*inverse);
}

TXLSArrayItem DoMMult(const TXLSCellsSource& left, const TXLSCellsSource& right) {
    Require(left.Width() == right.Height(), errValue);
    const TXLSMatrix first = PopulateMatrix(left);
    const TXLSMatrix second = PopulateMatrix(right);
    Require(int64_t(right.Width()) * left.Height() <= MaxArraySize);
    RequireAffordable(left.Size() * right.Width());
    return ToArray(*second.Mult(first));
}

TXLSArrayItem DoTranspose(const TXLSCellsSource& source) {
    TXLSArrayItem result(source.Height(), source.Width());
    source.Visit([&](int64_t position, const TValue& value) {
        result.At(int(position / source.Width()), int(position % source.Width())) = value;
        return true;
    });
    return result;
}

} // namespace

TRoutines MathRoutines() {
    return {
        {"PI", [] { return pi; }},
        {"RAND", [] { return QRandomGenerator::global()->generateDouble(); }},
        {"SIN", [](double x) { return std::sin(Angle(x)); }},
        {"COS", [](double x) { return std::cos(Angle(x)); }},
        {"TAN", [](double x) { return std::tan(Angle(x)); }},
        {"ASIN", [](double x) { return std::asin(x); }},
        {"ACOS", [](double x) { return std::acos(x); }},
        {"ATAN", [](double x) { return std::atan(x); }},
        {"ATAN2", DoAtan2},
        {"SINH", [](double x) { return std::sinh(x); }},
        {"COSH", [](double x) { return std::cosh(x); }},
        {"TANH FISHERINV", [](double x) { return std::tanh(x); }},
        {"ASINH", [](double x) { return std::asinh(x); }},
        {"ACOSH", [](double x) { return std::acosh(x); }},
        {"ATANH FISHER", [](double x) { return std::atanh(x); }},
        {"RADIANS", [](double x) { return x * (pi / 180); }},
        {"DEGREES", [](double x) { return x * (180 / pi); }},
        {"SQRT", [](double x) { return std::sqrt(x); }},
        {"EXP", [](double x) { return std::exp(x); }},
        {"LN", [](double x) { return std::log(x); }},
        {"LOG LOG10", DoLog},
        {"POWER", OpPower},
        {"ABS", [](double x) { return std::abs(x); }},
        {"SIGN", [](double x) { return (x > 0) - (x < 0); }},
        {"MOD", DoMod},
        {"INT", Floor},
        {"ROUND", DoRound<TRounding::Nearest>},
        {"ROUNDUP", DoRound<TRounding::AwayFromZero>},
        {"ROUNDDOWN TRUNC", DoRound<TRounding::TowardZero>},
        {"FLOOR", DoFloor},
        {"CEILING ECMA.CEILING", DoCeiling},
        {"FLOOR.PRECISE", [](double x, const TCall& call) { return MultipleBelow(x, std::abs(call.Number(1, 1))); }},
        {"CEILING.PRECISE ISO.CEILING",
         [](double x, const TCall& call) { return MultipleAbove(x, std::abs(call.Number(1, 1))); }},
        {"EVEN", [](double x) { return RoundToParity(x, 0); }},
        {"ODD", [](double x) { return RoundToParity(x, 1); }},
        {"FACT", [](double n) { return FallingProduct(n, n, false); }},
        {"PERMUT", [](double n, double k) { return FallingProduct(n, k, false); }},
        {"COMBIN", [](double n, double k) { return FallingProduct(n, k, true); }},
        {"ROMAN", DoRoman},
        {"MDETERM", [](const TXLSCellsSource& source) { return *SquareMatrix(source).Determ(); }},
        {"MINVERSE", DoMInverse},
        {"MMULT", DoMMult},
        {"TRANSPOSE", DoTranspose},
    };
}
