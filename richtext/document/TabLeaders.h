#pragma once

#include <QAbstractTextDocumentLayout>

/// Draws the document, and what Qt's layout does not know: the dots or lines that lead up to tab stops, the borders
/// of paragraphs, and the underline of spaces that reach past the end of a line. Where the painter turns the lines to
/// run down, East Asian letters stand upright on them, unless `keepsLettersUpright` is false.
void DrawDocument(const QTextDocument& document, QPainter& painter,
                  const QAbstractTextDocumentLayout::PaintContext& context, bool keepsLettersUpright = true);
