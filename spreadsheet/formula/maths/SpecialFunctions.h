#pragma once

// The regularised incomplete beta and gamma functions, from which the probability distributions are made. The
// complements keep their precision far out in the right tail. All give NaN where they have no finite value.

double IncompleteBeta(double a, double b, double x);
double IncompleteBetaComplement(double a, double b, double x);
double IncompleteBetaDerivative(double a, double b, double x);

/// The x at which the function reaches p, and 1 - x.
struct TBetaQuantile {
    double X = 0;
    double Complement = 0;
};
TBetaQuantile IncompleteBetaInverse(double a, double b, double p);

double IncompleteGamma(double a, double x);
double IncompleteGammaComplement(double a, double x);
double IncompleteGammaDerivative(double a, double x);
double IncompleteGammaInverse(double a, double p);
double IncompleteGammaComplementInverse(double a, double q);

double ErfcInverse(double q);
