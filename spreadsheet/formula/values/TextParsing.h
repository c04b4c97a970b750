#pragma once

#include "spreadsheet/formula/maths/Calendar.h"
#include "spreadsheet/model/Locale.h"

#include <optional>

/// How a workbook's formulas read numbers and dates from text, and write them.
struct TTextConventions {
    const TXLSLocale& Locale;
    TSerialCalendar Calendar;
};

/// What a text would be if it were typed into a cell: a number (also grouped, as an amount, a percentage or a
/// fraction), a date or a time.
std::optional<double> TextToNumber(QStringView text, const TTextConventions& conventions);

/// A date, a time, or one after the other.
std::optional<double> TextToDateTime(QStringView text, const TTextConventions& conventions);

/// TextToDateTime for text that may as well be meant as text, such as a field of a CSV file: a date must give its
/// year, and a time alone its minutes or its half of the day.
std::optional<double> TextToDatedMoment(QStringView text, const TTextConventions& conventions);
