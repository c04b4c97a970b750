#pragma once

#include "spreadsheet/model/styles/StyleSheet.h"

// Descriptions for a developer, a line for each property. Enumerations show as their numbers.

QString AsString(const TXc12Font& font, int indent = 0);
QString AsString(const TXc12Fill& fill, int indent = 0);
QString AsString(const TXc12Border& border, int indent = 0);
QString AsString(const TXc12CellAlignment& alignment, int indent = 0);

/// With all its parts.
QString AsString(const TXc12CellFormat& format, int indent = 0);
