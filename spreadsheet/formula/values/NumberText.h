#pragma once

#include <QString>

/// A number as formulas turn it into text: 15 digits at most, and an exponent only beyond 20 characters.
QString NumberToText(double number, QChar decimalSep = u'.');

QString BooleanToText(bool value);
