#pragma once

#include "spreadsheet/model/styles/StyleSheet.h"

#include <QFont>

constexpr double PointsPerInch = 72;

/// The font to paint with, sized in pixels. Its colour comes from the palette.
QFont ToQFont(const TXc12Font& font, double pixelsPerInch);

/// Takes a font that is sized in points.
TXc12Font FromQFont(const QFont& font, uint32_t rgb);

/// The first font of the style sheet that looks just like that one, or -1.
int FindFont(const TXc12DataStyleSheet& styles, const QFont& font, uint32_t rgb);

/// The width of the widest digit, which is the unit of column widths. It is estimated in a program without fonts.
int DigitWidth(const TXc12Font& font, double pixelsPerInch);
