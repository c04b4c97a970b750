#pragma once

// Users see, and reason about, numbers of 15 decimal digits. These functions round what they see: 1.005 is a half,
// although its double lies just below one.

constexpr int SignificantDigits = 15;

enum class TRounding { Nearest, TowardZero, AwayFromZero };

/// Rounds to that many decimal places; negative ones are tens, hundreds and so on. Halves go away from zero.
double RoundDecimal(double value, int places, TRounding rounding = TRounding::Nearest);

/// The nearest number of 15 significant digits.
double RoundSignificant(double value);

/// Whether two numbers agree in their first 15 digits.
bool SameDigits(double a, double b);

/// A sum whose terms cancel but for the error of their binary form is 0.
double AddCancelling(double a, double b);
