#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/values/NumberText.h"

#include <array>
#include <cmath>

namespace {

/// The base conversions write at most ten digits; a number with the first digit's top bit set is negative, in
/// two's complement.
constexpr int MaxDigits = 10;

/// The largest integer of the bit functions, plus one.
constexpr double BitLimit = 0x1p48;
constexpr int LongestShift = 53;

/// BASE and DECIMAL: digits from 0 to Z, and at most that many of them.
constexpr int LargestRadix = 36;
constexpr int LongestText = 255;
/// Past this a double no longer holds every integer.
constexpr double LargestInteger = 0x1p53;

struct TRadix {
    int Base;
    /// The number that ten digits can write.
    int64_t Span() const {
        int64_t span = 1;
        for (int i = 0; i < MaxDigits; ++i)
            span *= Base;
        return span;
    }
    int64_t Least() const { return -Span() / 2; }
    int64_t Most() const { return Span() / 2 - 1; }
};

constexpr TRadix Binary{2};
constexpr TRadix Octal{8};
constexpr TRadix Hexadecimal{16};

int DigitValue(QChar c) {
    const char16_t u = c.toUpper().unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    return INT_MAX;
}

/// The text of the digits that an argument holds. A number stands for its own decimal digits.
QString DigitsOf(const TValue& value) {
    Checked(value);
    Require(!value.IsBoolean(), errValue);
    if (value.IsText())
        return value.Text();
    if (value.IsNumber()) {
        const double number = value.Number();
        Require(number >= 0 && number == std::trunc(number) && number < 1e15);
        return QString::number(int64_t(number));
    }
    return {};
}

/// Ten digits with the top bit set are a negative number.
int64_t ParseRadix(const TValue& value, TRadix radix) {
    const QString digits = DigitsOf(value);
    Require(digits.size() <= MaxDigits);
    int64_t number = 0;
    for (const QChar c : digits) {
        const int digit = DigitValue(c);
        Require(digit < radix.Base);
        number = number * radix.Base + digit;
    }
    return digits.size() == MaxDigits && number > radix.Most() ? number - radix.Span() : number;
}

/// A negative number is written in ten digits whatever the places; a positive one is padded to them.
QString WriteRadix(int64_t number, TRadix radix, const TCall& call, int placesArgument) {
    Require(number >= radix.Least() && number <= radix.Most());
    std::optional<int> places;
    if (call.Has(placesArgument)) {
        const double given = std::trunc(call.Number(placesArgument));
        Require(given >= 1 && given <= MaxDigits);
        places = int(given);
    }
    QString text = QString::number(number < 0 ? number + radix.Span() : number, radix.Base).toUpper();
    if (number >= 0 && places) {
        Require(text.size() <= *places);
        text = text.rightJustified(*places, u'0');
    }
    return text;
}

template <TRadix From, TRadix To> TValue Convert(const TValue& value, const TCall& call) {
    const int64_t number = ParseRadix(value, From);
    if constexpr (To.Base == 10)
        return double(number);
    else
        return WriteRadix(number, To, call, 1);
}

template <TRadix To> QString FromDecimal(double number, const TCall& call) {
    const double whole = std::trunc(number);
    Require(whole >= double(To.Least()) && whole <= double(To.Most()));
    return WriteRadix(int64_t(whole), To, call, 1);
}

double Radix(double radix) {
    radix = std::trunc(radix);
    Require(radix >= 2 && radix <= LargestRadix);
    return radix;
}

QString DoBase(double number, double radix, const TCall& call) {
    number = std::trunc(number);
    Require(number >= 0 && number < LargestInteger);
    const int base = int(Radix(radix));
    const double length = std::trunc(call.Number(2));
    Require(length >= 0 && length <= LongestText);
    QString text = QString::number(int64_t(number), base).toUpper();
    return text.rightJustified(int(length), u'0');
}

double DoDecimal(const QString& text, double radix) {
    Require(text.size() <= LongestText, errValue);
    const int base = int(Radix(radix));
    double number = 0;
    for (const QChar c : text) {
        const int digit = DigitValue(c);
        Require(digit < base);
        number = number * base + digit;
    }
    Require(number < LargestInteger);
    return number;
}

/// The bit functions take whole numbers from 0 to 2^48 - 1.
uint64_t Bits(double number) {
    Require(number >= 0 && number < BitLimit && number == std::trunc(number));
    return uint64_t(number);
}

template <class TOperation> double BitOperation(double first, double second) {
    return double(TOperation()(Bits(first), Bits(second)));
}

double Shift(double number, double shift) {
    const uint64_t bits = Bits(number);
    shift = std::trunc(shift);
    Require(std::abs(shift) <= LongestShift);
    const int by = int(shift);
    const double result = by >= 0 ? std::ldexp(double(bits), by) : double(bits >> -by);
    Require(result < BitLimit);
    return result;
}

double DoErf(double lower, const TCall& call) {
    return call.Has(1) ? std::erf(call.Number(1)) - std::erf(lower) : std::erf(lower);
}

// The Bessel functions as Excel computes them: short polynomial and rational approximations of the orders 0 and 1,
// good to about eight digits, and from them the higher orders by recurrence; J and I of an order above x by a
// normalised downward recurrence from a start order a little above n. Excel's results are these, digit for digit
// (BESSELJ(2,3) is 0.12894324997562717, where the exact value is 0.128943249474402), so they are kept.

/// c[0] + y × (c[1] + y × (c[2] + ...)), in that order of operations.
template <size_t N> double Polynomial(double y, const std::array<double, N>& c) {
    double sum = c[N - 1];
    for (size_t i = N - 1; i-- > 0;)
        sum = c[i] + y * sum;
    return sum;
}

constexpr double TwoOverPi = 0.636619772;
/// How far above the order the downward recurrences start, and the rescaling that keeps them finite.
constexpr double RecurrenceStart = 40;
constexpr double Huge = 1e10;
constexpr double Tiny = 1e-10;

/// The amplitude and phase of J and Y of order 0 or 1 for x of 8 and more.
struct TAsymptote {
    std::array<double, 5> P;
    std::array<double, 5> Q;
    double Phase;
};
constexpr TAsymptote Order0J{{1.0, -0.1098628627e-2, 0.2734510407e-4, -0.2073370639e-5, 0.2093887211e-6},
                             {-0.1562499995e-1, 0.1430488765e-3, -0.6911147651e-5, 0.7621095161e-6, -0.934935152e-7},
                             0.785398164};
constexpr TAsymptote Order0Y{{1.0, -0.1098628627e-2, 0.2734510407e-4, -0.2073370639e-5, 0.2093887211e-6},
                             {-0.1562499995e-1, 0.1430488765e-3, -0.6911147651e-5, 0.7621095161e-6, -0.934945152e-7},
                             0.785398164};
constexpr TAsymptote Order1{{1.0, 0.183105e-2, -0.3516396496e-4, 0.2457520174e-5, -0.240337019e-6},
                            {0.04687499995, -0.2002690873e-3, 0.8449199096e-5, -0.88228987e-6, 0.105787412e-6},
                            2.356194491};

double FarJ(double ax, const TAsymptote& a) {
    const double z = 8.0 / ax;
    const double y = z * z;
    const double xx = ax - a.Phase;
    return std::sqrt(TwoOverPi / ax) * (std::cos(xx) * Polynomial(y, a.P) - z * std::sin(xx) * Polynomial(y, a.Q));
}

double FarY(double x, const TAsymptote& a) {
    const double z = 8.0 / x;
    const double y = z * z;
    const double xx = x - a.Phase;
    return std::sqrt(TwoOverPi / x) * (std::sin(xx) * Polynomial(y, a.P) + z * std::cos(xx) * Polynomial(y, a.Q));
}

double J0(double x) {
    const double ax = std::abs(x);
    if (ax >= 8.0)
        return FarJ(ax, Order0J);
    const double y = x * x;
    return Polynomial(y,
                      std::array{57568490574.0, -13362590354.0, 651619640.7, -11214424.18, 77392.33017, -184.9052456}) /
           Polynomial(y, std::array{57568490411.0, 1029532985.0, 9494680.718, 59272.64853, 267.8532712, 1.0});
}

double J1(double x) {
    const double ax = std::abs(x);
    if (ax >= 8.0)
        return x < 0 ? -FarJ(ax, Order1) : FarJ(ax, Order1);
    const double y = x * x;
    return x *
           Polynomial(y,
                      std::array{72362614232.0, -7895059235.0, 242396853.1, -2972611.439, 15704.48260, -30.16036606}) /
           Polynomial(y, std::array{144725228442.0, 2300535178.0, 18583304.74, 99447.43394, 376.9991397, 1.0});
}

double Y0(double x) {
    if (x >= 8.0)
        return FarY(x, Order0Y);
    const double y = x * x;
    return Polynomial(y,
                      std::array{-2957821389.0, 7062834065.0, -512359803.6, 10879881.29, -86327.92757, 228.4622733}) /
               Polynomial(y, std::array{40076544269.0, 745249964.8, 7189466.438, 47447.26470, 226.1030244, 1.0}) +
           TwoOverPi * J0(x) * std::log(x);
}

double Y1(double x) {
    if (x >= 8.0)
        return FarY(x, Order1);
    const double y = x * x;
    return x *
               Polynomial(y, std::array{-0.4900604943e13, 0.1275274390e13, -0.5153438139e11, 0.7349264551e9,
                                        -0.4237922726e7, 0.8511937935e4}) /
               Polynomial(y, std::array{0.2499580570e14, 0.4244419664e12, 0.3733650367e10, 0.2245904002e8,
                                        0.1020426050e6, 0.3549632885e3, 1.0}) +
           TwoOverPi * (J1(x) * std::log(x) - 1.0 / x);
}

double I0(double x) {
    const double ax = std::abs(x);
    if (ax < 3.75) {
        const double y = (x / 3.75) * (x / 3.75);
        return Polynomial(y, std::array{1.0, 3.5156229, 3.0899424, 1.2067492, 0.2659732, 0.360768e-1, 0.45813e-2});
    }
    const double y = 3.75 / ax;
    return (std::exp(ax) / std::sqrt(ax)) *
           Polynomial(y, std::array{0.39894228, 0.1328592e-1, 0.225319e-2, -0.157565e-2, 0.916281e-2, -0.2057706e-1,
                                    0.2635537e-1, -0.1647633e-1, 0.392377e-2});
}

double I1(double x) {
    const double ax = std::abs(x);
    double result;
    if (ax < 3.75) {
        const double y = (x / 3.75) * (x / 3.75);
        result = ax * Polynomial(y, std::array{0.5, 0.87890594, 0.51498869, 0.15084934, 0.2658733e-1, 0.301532e-2,
                                               0.32411e-3});
    } else {
        const double y = 3.75 / ax;
        const double tail = Polynomial(y, std::array{0.2282967e-1, -0.2895312e-1, 0.1787654e-1, -0.420059e-2});
        result = Polynomial(y, std::array{0.39894228, -0.3988024e-1, -0.362018e-2, 0.163801e-2, -0.1031555e-1, tail}) *
                 (std::exp(ax) / std::sqrt(ax));
    }
    return x < 0 ? -result : result;
}

double K0(double x) {
    if (x <= 2.0) {
        const double y = x * x / 4.0;
        return -std::log(x / 2.0) * I0(x) + Polynomial(y, std::array{-0.57721566, 0.42278420, 0.23069756, 0.3488590e-1,
                                                                     0.262698e-2, 0.10750e-3, 0.74e-5});
    }
    const double y = 2.0 / x;
    return (std::exp(-x) / std::sqrt(x)) *
           Polynomial(y, std::array{1.25331414, -0.7832358e-1, 0.2189568e-1, -0.1062446e-1, 0.587872e-2, -0.251540e-2,
                                    0.53208e-3});
}

double K1(double x) {
    if (x <= 2.0) {
        const double y = x * x / 4.0;
        return std::log(x / 2.0) * I1(x) +
               (1.0 / x) * Polynomial(y, std::array{1.0, 0.15443144, -0.67278579, -0.18156897, -0.1919402e-1,
                                                    -0.110404e-2, -0.4686e-4});
    }
    const double y = 2.0 / x;
    return (std::exp(-x) / std::sqrt(x)) * Polynomial(y, std::array{1.25331414, 0.23498619, -0.3655620e-1, 0.1504268e-1,
                                                                    -0.780353e-2, 0.325614e-2, -0.68245e-3});
}

/// Y and K of order n from the orders 0 and 1, upward: f(j + 1) = 2j/x × f(j) ∓ f(j - 1).
double Upward(int n, double x, double order0, double order1, double sign) {
    if (n == 0)
        return order0;
    const double tox = 2.0 / x;
    double below = order0;
    double f = order1;
    for (int j = 1; j < n && std::isfinite(f); ++j) {
        const double above = j * tox * f + sign * below;
        below = f;
        f = above;
    }
    return f;
}

double BesselJ(int n, double x) {
    if (n == 0)
        return J0(x);
    if (n == 1)
        return J1(x);
    const double ax = std::abs(x);
    if (ax == 0)
        return 0;
    double result;
    const double tox = 2.0 / ax;
    if (ax > n) {
        result = Upward(n, ax, J0(ax), J1(ax), -1);
    } else {
        // Downward from an order well above n, scaled by J0 + 2 (J2 + J4 + ...) = 1. Excel starts no lower than
        // order 12: its BESSELJ(1.9,2) is 0.329925728, where a start at 10 would give 0.329925829.
        constexpr int LowestStart = 12;
        const int start = std::max(2 * ((n + int(std::sqrt(RecurrenceStart * n))) / 2), LowestStart);
        bool even = false;
        double above = 0, f = 1, sum = 0;
        result = 0;
        for (int j = start; j > 0; --j) {
            const double below = j * tox * f - above;
            above = f;
            f = below;
            if (std::abs(f) > Huge) {
                f *= Tiny;
                above *= Tiny;
                result *= Tiny;
                sum *= Tiny;
            }
            if (even)
                sum += f;
            even = !even;
            if (j == n)
                result = above;
        }
        sum = 2.0 * sum - f;
        result /= sum;
    }
    return x < 0 && (n & 1) ? -result : result;
}

double BesselI(int n, double x) {
    if (n == 0)
        return I0(x);
    if (n == 1)
        return I1(x);
    if (x == 0)
        return 0;
    // Downward from an order well above n, scaled by I0.
    const double tox = 2.0 / std::abs(x);
    double above = 0, f = 1, result = 0;
    for (int j = 2 * (n + int(std::sqrt(RecurrenceStart * n))); j > 0; --j) {
        const double below = above + j * tox * f;
        above = f;
        f = below;
        if (std::abs(f) > Huge) {
            result *= Tiny;
            f *= Tiny;
            above *= Tiny;
        }
        if (j == n)
            result = above;
    }
    result *= I0(x) / f;
    return x < 0 && (n & 1) ? -result : result;
}

/// The order of a Bessel function is a whole number from 0 on. The recurrences pass through every lower order, so
/// the order is bounded.
template <class TFunction> double Bessel(double x, double order, TFunction function) {
    constexpr double HighestOrder = 100000;
    order = std::trunc(order);
    Require(order >= 0 && order <= HighestOrder);
    const double result = function(int(order), x);
    Require(std::isfinite(result));
    return result;
}

double DoBesselI(double x, double order) {
    return Bessel(x, order, BesselI);
}

double DoBesselJ(double x, double order) {
    return Bessel(x, order, BesselJ);
}

double DoBesselK(double x, double order) {
    Require(x > 0);
    return Bessel(x, order, [](int n, double x) { return Upward(n, x, K0(x), K1(x), 1); });
}

double DoBesselY(double x, double order) {
    Require(x > 0);
    return Bessel(x, order, [](int n, double x) { return Upward(n, x, Y0(x), Y1(x), -1); });
}

} // namespace

TRoutines EngineeringRoutines() {
    return {
        {"BIN2DEC", Convert<Binary, TRadix{10}>},
        {"BIN2OCT", Convert<Binary, Octal>},
        {"BIN2HEX", Convert<Binary, Hexadecimal>},
        {"OCT2DEC", Convert<Octal, TRadix{10}>},
        {"OCT2BIN", Convert<Octal, Binary>},
        {"OCT2HEX", Convert<Octal, Hexadecimal>},
        {"HEX2DEC", Convert<Hexadecimal, TRadix{10}>},
        {"HEX2BIN", Convert<Hexadecimal, Binary>},
        {"HEX2OCT", Convert<Hexadecimal, Octal>},
        {"DEC2BIN", FromDecimal<Binary>},
        {"DEC2OCT", FromDecimal<Octal>},
        {"DEC2HEX", FromDecimal<Hexadecimal>},
        {"BASE", DoBase},
        {"DECIMAL", DoDecimal},
        {"BITAND", BitOperation<std::bit_and<>>},
        {"BITOR", BitOperation<std::bit_or<>>},
        {"BITXOR", BitOperation<std::bit_xor<>>},
        {"BITLSHIFT", Shift},
        {"BITRSHIFT", [](double number, double shift) { return Shift(number, -std::trunc(shift)); }},
        {"DELTA", [](double first, double second) { return int(first == second); }},
        {"GESTEP", [](double number, double step) { return int(number >= step); }},
        {"ERF", DoErf},
        {"BESSELI", DoBesselI},
        {"BESSELJ", DoBesselJ},
        {"BESSELK", DoBesselK},
        {"BESSELY", DoBesselY},
    };
}
