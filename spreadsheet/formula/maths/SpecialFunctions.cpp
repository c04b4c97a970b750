#include "spreadsheet/formula/maths/SpecialFunctions.h"

#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>

namespace math = boost::math;

namespace {

// A formula may ask for anything, so a series that will not converge is given up early.
constexpr math::policies::policy<math::policies::max_series_iterations<100'000>> Policy;

template <class TFunction> double OrNan(TFunction function) {
    try {
        return function();
    } catch (const std::exception&) {
        return NAN;
    }
}

/// The library counts the terms of its beta fractions in an int, which shapes from 2^30 on make overflow. At such
/// shapes the distribution is as near its limit as a double can tell: with one shape that large, the other's gamma
/// distribution; with both, the normal one.
constexpr double LargestCountedShape = 1 << 30;

bool AreBetaShapesCountable(double a, double b) {
    return std::abs(a) < LargestCountedShape && std::abs(b) < LargestCountedShape;
}

/// One of the limits, for positive shapes of which at least one is beyond counting.
class TBetaLimit {
public:
    TBetaLimit(double a, double b) : A(a), B(b) {
        const double small = std::min(a, b);
        const double large = std::max(a, b);
        // Keep the limit whose neglected term is the smaller: the gamma one's grows as small^3 / large^2, the normal
        // one's as 1 / sqrt(small).
        Normal = small * small * small / (large * large) > 1 / std::sqrt(small);
        Flipped = !Normal && a > b;
        if (Flipped)
            std::swap(A, B);
        Rate = B + (A - 1) / 2;
        Mean = a / (a + b);
        Spread = std::sqrt(a / (a + b) * (b / (a + b)) / (a + b + 1));
    }

    double Below(double x) const { return Flipped ? UnflippedAbove(1 - x) : UnflippedBelow(x); }
    double Above(double x) const { return Flipped ? UnflippedBelow(1 - x) : UnflippedAbove(x); }

    double Density(double x) const {
        if (Normal) {
            const double z = (x - Mean) / Spread;
            return std::exp(-z * z / 2) / (Spread * std::sqrt(2 * M_PI));
        }
        const double y = Flipped ? 1 - x : x;
        return y >= 1 ? 0 : math::gamma_p_derivative(A, Rate * Log(y), Policy) * Rate / (1 - y);
    }

    TBetaQuantile Inverse(double p) const {
        if (Normal) {
            const double shift = -std::sqrt(2.0) * Spread * math::erfc_inv(2 * p, Policy);
            return {std::clamp(Mean + shift, 0.0, 1.0), std::clamp(1 - Mean - shift, 0.0, 1.0)};
        }
        // Flipped, the gamma limit is that of 1 - x, which lies above the quantile's 1 - x with probability p.
        const double y = (Flipped ? math::gamma_q_inv(A, p, Policy) : math::gamma_p_inv(A, p, Policy)) / Rate;
        const TBetaQuantile quantile{-std::expm1(-y), std::exp(-y)};
        return Flipped ? TBetaQuantile{quantile.Complement, quantile.X} : quantile;
    }

private:
    double A;
    double B;
    bool Normal = false;
    /// The first shape is the large one, so the gamma limit is that of 1 - x.
    bool Flipped = false;
    /// Of the gamma limit: -ln(1 - x) is nearly gamma distributed with the small shape and this rate.
    double Rate = 0;
    double Mean = 0;
    double Spread = 0;

    static double Log(double x) { return -std::log1p(-x); }

    double UnflippedBelow(double x) const {
        if (Normal)
            return math::erfc(-(x - Mean) / Spread / std::sqrt(2.0), Policy) / 2;
        return x >= 1 ? 1 : math::gamma_p(A, Rate * Log(x), Policy);
    }

    double UnflippedAbove(double x) const {
        if (Normal)
            return math::erfc((x - Mean) / Spread / std::sqrt(2.0), Policy) / 2;
        return x >= 1 ? 0 : math::gamma_q(A, Rate * Log(x), Policy);
    }
};

/// The library's function, or for shapes beyond counting the limit's.
template <class TLibrary, class TLimit> double Beta(double a, double b, double x, TLibrary library, TLimit limit) {
    if (AreBetaShapesCountable(a, b))
        return OrNan([=] { return library(a, b, x); });
    if (!(a > 0 && b > 0 && x >= 0 && x <= 1))
        return NAN;
    return OrNan([=] { return limit(TBetaLimit(a, b), x); });
}

} // namespace

double IncompleteBeta(double a, double b, double x) {
    return Beta(
        a, b, x, [](double a, double b, double x) { return math::ibeta(a, b, x, Policy); },
        [](const TBetaLimit& limit, double x) { return limit.Below(x); });
}

double IncompleteBetaComplement(double a, double b, double x) {
    return Beta(
        a, b, x, [](double a, double b, double x) { return math::ibetac(a, b, x, Policy); },
        [](const TBetaLimit& limit, double x) { return limit.Above(x); });
}

double IncompleteBetaDerivative(double a, double b, double x) {
    return Beta(
        a, b, x, [](double a, double b, double x) { return math::ibeta_derivative(a, b, x, Policy); },
        [](const TBetaLimit& limit, double x) { return limit.Density(x); });
}

TBetaQuantile IncompleteBetaInverse(double a, double b, double p) {
    if (!AreBetaShapesCountable(a, b)) {
        if (!(a > 0 && b > 0 && p >= 0 && p <= 1))
            return {NAN, NAN};
        try {
            return TBetaLimit(a, b).Inverse(p);
        } catch (const std::exception&) {
            return {NAN, NAN};
        }
    }
    double complement = NAN;
    const double x = OrNan([&] { return math::ibeta_inv(a, b, p, &complement, Policy); });
    return {x, complement};
}

double IncompleteGamma(double a, double x) {
    return OrNan([=] { return math::gamma_p(a, x, Policy); });
}

double IncompleteGammaComplement(double a, double x) {
    return OrNan([=] { return math::gamma_q(a, x, Policy); });
}

double IncompleteGammaDerivative(double a, double x) {
    return OrNan([=] { return math::gamma_p_derivative(a, x, Policy); });
}

double IncompleteGammaInverse(double a, double p) {
    return OrNan([=] { return math::gamma_p_inv(a, p, Policy); });
}

double IncompleteGammaComplementInverse(double a, double q) {
    return OrNan([=] { return math::gamma_q_inv(a, q, Policy); });
}

double ErfcInverse(double q) {
    return OrNan([=] { return math::erfc_inv(q, Policy); });
}
