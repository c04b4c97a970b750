#pragma once

#include <QString>

/// A number as formulas turn it into text: 15 digits at most, plain where it fits in 21 characters.
QString NumberToText(double number, QChar decimalSep = u'.');
/// A number constant as a formula's text spells it.
QString NumberInFormulaText(double number, QChar decimalSep = u'.');

QString BooleanToText(bool value);
