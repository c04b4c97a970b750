#pragma once

#include "spreadsheet/engine/sheet/ConditionalFormats.h"

class QPainter;
class QRectF;

/// What the icon of an icon set takes from the left of its cell.
constexpr int RuleIconWidth = 18;

/// Paints the data bar and the icon that conditional formats give a cell.
void PaintRuleGraphics(QPainter& painter, const QRectF& cell, const TXLSCondFmtResult& rules);
