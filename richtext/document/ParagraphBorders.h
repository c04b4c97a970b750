#pragma once

#include <QPainterPath>

class QPainter;
class QTextBlock;
class QTextDocument;

// Qt's blocks have no borders: those of paragraphs are painted around their laid-out lines. Paragraphs one below the
// other with the same borders share one box, which a page's end closes.

/// Fills the box of a block with borders with the block's shading, before the text is drawn.
void FillBorderBox(const QTextDocument& document, const QTextBlock& block, QPainter& painter);

/// Draws the borders of a block, after its text.
void DrawBorders(const QTextDocument& document, const QTextBlock& block, QPainter& painter);

/// Where a shaded block goes on on a later page, the room between its lines on one page and on the next, which Qt
/// would fill with its shading: across the paper's margins.
QPainterPath PageGapsOf(const QTextDocument& document, const QTextBlock& block);
