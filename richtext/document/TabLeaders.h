#pragma once

#include <QAbstractTextDocumentLayout>

/// Draws the document, and what Qt's layout does not know: the dots or lines that lead up to tab stops, the borders
/// of paragraphs, and the underline of spaces that reach past the end of a line.
void DrawDocument(const QTextDocument& document, QPainter& painter,
                  const QAbstractTextDocumentLayout::PaintContext& context);
