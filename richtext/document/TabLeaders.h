#pragma once

#include <QAbstractTextDocumentLayout>

/// Draws the document, and the dots or lines that lead up to tab stops, which Qt's layout does not know.
void DrawDocument(const QTextDocument& document, QPainter& painter,
                  const QAbstractTextDocumentLayout::PaintContext& context);
