#pragma once

#include <QString>

/// A number as a chart shows it by a number format of its cache ("General", "0.0%", "#,##0", "m/d/yyyy"): digits,
/// decimals, thousands, per cent, dates and times, and the literal text around them. Colours, conditions and
/// widths of the format are left out. With `date1904` a date counts its days from 1904.
QString FormatChartNumber(double value, const QString& formatCode, bool date1904 = false);
