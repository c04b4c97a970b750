#pragma once

#include <span>
#include <vector>

using TNumbers = std::vector<double>;

double Sum(std::span<const double> numbers);
double Mean(std::span<const double> numbers);

/// The sum of the products of two lists' deviations from their means. Of a list with itself, its sum of squares.
double CrossDeviation(std::span<const double> x, std::span<const double> y);
double SquaredDeviation(std::span<const double> numbers);

/// Divided by n - 1.
double SampleVariance(std::span<const double> numbers);

/// The value at a position, counted from 0, that may lie between two numbers of a sorted list.
double Interpolate(std::span<const double> sorted, double position);

/// The least-squares fit of y = Intercept + the sum of Slopes[i] * x[i].
struct TLinEstData {
    TNumbers Slopes;
    TNumbers SlopeErrors;
    double Intercept = 0;
    double InterceptError = 0;
    /// The sums of squares that the fit explains and that it leaves, and the degrees of freedom of each.
    double SSr = 0;
    double SSe = 0;
    int RegressionDf = 0;
    int ResidualDf = 0;
};

/// `x` holds one list per variable, each as long as `y`. A variable that the others already explain gets slope 0.
TLinEstData LinEst(TNumbers y, std::vector<TNumbers> x, bool withIntercept);
