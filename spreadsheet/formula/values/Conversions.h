#pragma once

#include "spreadsheet/formula/values/FormulaValue.h"
#include "spreadsheet/formula/values/TextParsing.h"

// Each takes a plain value and gives one of the wanted type, or an error: the value's own, or #VALUE!.

TValue ValueAsFloat(const TValue& value, const TTextConventions& conventions);
TValue ValueAsString(const TValue& value, const TTextConventions& conventions);
TValue ValueAsBoolean(const TValue& value, const TTextConventions& conventions);

/// Orders texts as a dictionary does, without regard to case: signs, then digits, then letters, each with its
/// accented forms. Negative when the first comes first.
int CompareTexts(QStringView first, QStringView second);

/// Orders plain values: numbers, then texts, then Booleans, then errors. An empty value is 0, "" or FALSE,
/// whichever the other is.
int CompareValues(const TValue& first, const TValue& second);
