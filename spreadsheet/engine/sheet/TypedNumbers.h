#pragma once

#include "spreadsheet/model/Locale.h"

#include <optional>

/// A number as a user types it, or as a text file gives it, with the format that a cell without one of its own takes
/// for it so that it shows as it was written.
struct TTypedNumber {
    double Value = 0;
    QString Mask; ///< Empty where the number shows as well without one.
};

/// A number in the region's way of writing one: with a sign or in parentheses when negative, grouped, with an exponent,
/// as a percentage, with the currency sign on either side, or as a whole number and a fraction ("1 1/2"). A fraction
/// alone is left to ReadTypedFraction, as it may as well be a date.
std::optional<TTypedNumber> ReadTypedNumber(QStringView text, const TXLSLocale& locale);

/// A fraction without a whole part ("3/4"), for a text that is no date.
std::optional<TTypedNumber> ReadTypedFraction(QStringView text);
