#pragma once

#include <QAbstractTextDocumentLayout>

/// Draws the document, and what Qt's layout does not know: the dots or lines that lead up to tab stops, and the
/// borders of paragraphs.
void DrawDocument(const QTextDocument& document, QPainter& painter,
                  const QAbstractTextDocumentLayout::PaintContext& context);
