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

/// The library counts the terms of its beta fractions in an int, which shapes from 2^30 on make overflow.
bool AreBetaShapesCountable(double a, double b) {
    constexpr double Largest = 1 << 30;
    return std::abs(a) < Largest && std::abs(b) < Largest;
}

} // namespace

double IncompleteBeta(double a, double b, double x) {
    return AreBetaShapesCountable(a, b) ? OrNan([=] { return math::ibeta(a, b, x, Policy); }) : NAN;
}

double IncompleteBetaComplement(double a, double b, double x) {
    return AreBetaShapesCountable(a, b) ? OrNan([=] { return math::ibetac(a, b, x, Policy); }) : NAN;
}

double IncompleteBetaDerivative(double a, double b, double x) {
    return AreBetaShapesCountable(a, b) ? OrNan([=] { return math::ibeta_derivative(a, b, x, Policy); }) : NAN;
}

TBetaQuantile IncompleteBetaInverse(double a, double b, double p) {
    if (!AreBetaShapesCountable(a, b))
        return {NAN, NAN};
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
