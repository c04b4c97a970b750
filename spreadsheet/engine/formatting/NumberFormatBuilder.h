#pragma once

#include "spreadsheet/model/Locale.h"

enum class TXLSNumFmtFractions : uint8_t {
    xnffNone,
    xnffOneDigit,
    xnffTwoDigits,
    xnffThreeDigits,
    xnffAsHalves,
    xnffAsQuarters,
    xnffAsEights,
    xnffAsSixtheenths,
    xnffAsTenths,
    xnffAsHundredths
};
using enum TXLSNumFmtFractions;

/// The simple choices that a number format is built from. The first of percentage, scientific and fractions that is
/// set decides; the rest of the choices are for plain numbers.
struct TXLSCmdFormatNumber {
    static constexpr int UserLocale = 0;

    int Decimals = 0;
    bool Percentage = false;
    bool Scientific = false;
    TXLSNumFmtFractions Fractions = xnffNone;
    bool Thousands = false;

    /// 0xRRGGBB: black, red, green, yellow, purple, blue, fuchsia or white.
    std::optional<uint32_t> NegativeColor;
    bool NegativeColorShowSign = false;

    /// The Windows locale identifier whose currency is shown. One that is not known here counts as the user's.
    std::optional<int> CurrencySymbolLCID;

    /// The mask. Throws for any other negative colour.
    QString BuildFormat(const TXLSLocale& userLocale) const;
};
