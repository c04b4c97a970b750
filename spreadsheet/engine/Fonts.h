#pragma once

#include "spreadsheet/model/styles/StyleRecords.h"

#include <QFont>

constexpr double PointsPerInch = 72;

/// The font to paint with, sized in pixels. Its colour comes from the palette.
QFont ToQFont(const TXc12Font& font, double pixelsPerInch);

/// The width of the widest digit, which is the unit of column widths. It is estimated in a program without fonts.
int DigitWidth(const TXc12Font& font, double pixelsPerInch);
