#pragma once

#include <QByteArray>
#include <cstdint>

/// Reads a number whose decimal separator is a point or a comma.
double StrToFloatAnySeparator(const QByteArray& text, double fallback);

/// With a point, and up to 15 significant digits.
QByteArray FloatToStrDot(double value);

struct TRational {
    int32_t Numerator = 0;
    int32_t Denominator = 1;
    bool operator==(const TRational&) const = default;
};

/// The simplest fraction within `tolerance` of the value, as far as 32 bits allow.
TRational FloatToRational(double value, double tolerance = 5e-9);
