#pragma once

#include <QString>

/// A number as formulas turn it into text: 15 digits at most, with an exponent for large and small magnitudes.
QString NumberToText(double number, QChar decimalSep = u'.');

QString BooleanToText(bool value);
