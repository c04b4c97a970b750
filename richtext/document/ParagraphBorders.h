#pragma once

class QPainter;
class QTextBlock;
class QTextDocument;

// Qt's blocks have no borders: those of paragraphs are painted around their laid-out lines. Paragraphs one below the
// other with the same borders share one box, which a page's end closes.

/// Fills the box of a block with borders with the block's shading, before the text is drawn.
void FillBorderBox(const QTextDocument& document, const QTextBlock& block, QPainter& painter);

/// Draws the borders of a block, after its text.
void DrawBorders(const QTextDocument& document, const QTextBlock& block, QPainter& painter);
