#pragma once

#include "spreadsheet/formula/values/Conversions.h"

/// Arithmetic, "&" and the comparisons on plain values. The left operand's error comes before the right one's.
TValue OpBinary(TXLSPtgId op, const TValue& left, const TValue& right, const TTextConventions& conventions);

/// The minus sign and the percent sign on a plain value.
TValue OpUnary(TXLSPtgId op, const TValue& operand, const TTextConventions& conventions);

/// Intersection, union and range.
TValue OpArea(TXLSPtgId op, const TValue& left, const TValue& right);

TValue OpPower(double base, double exponent);

/// Whether a comparison holds between two values that are in that order: negative, zero or positive.
bool ComparisonHolds(TXLSPtgId op, int order);
