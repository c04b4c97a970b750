#pragma once

#include "spreadsheet/drawingml/main/Colors.h"
#include "spreadsheet/model/drawing/DrawingProperties.h"

namespace Xlsx {

/// DrawingML gives shares in thousandths of a percent, and angles in 60,000ths of a degree.
constexpr double WholeShare = 100'000;
constexpr double AnglesPerDegree = 60'000;

/// A colour of the theme stays one unless it is transformed. An empty choice is the first accent.
TXLSDrwColor ConvertColor(const Dml::TEG_ColorChoice& choice, const TXc12Palette& palette);

} // namespace Xlsx
