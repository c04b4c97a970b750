#pragma once

#include "controls/sheet/layout/CellLooks.h"

#include <QHash>
#include <array>

/// What the codes of a header stand for, by their letters: 'P' the page, 'N' the pages, 'A' the sheet and so on.
using THeaderFields = QHash<QChar, QString>;

/// The left, middle and right part of a header or footer, from the "&" codes of ECMA-376 part 1, 18.3.1.39.
std::array<TStyledText, 3> ParseHeaderFooter(QStringView codes, const THeaderFields& fields, const TXc12Font& font,
                                             const TCellLooks& looks);
