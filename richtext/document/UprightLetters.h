#pragma once

#include <QAbstractTextDocumentLayout>

class QPainter;
class QTextBlock;
class QTransform;

// In lines that run down the page, as a section, a cell or a text box may turn them, ideographs, kana, hangul and
// full-width letters stand upright, while other text lies along the line. Qt lays out only lines that run across, and
// the turned layout would lay every letter down: such letters are left out of its drawing and drawn again, each
// turned back a quarter in the middle of its own room on the line.

/// Whether the painter turns the layout's lines to run down the paper.
bool RunsDown(const QTransform& transform);

/// Adds to `selections` the letters of the block that stand upright, drawn by Qt without ink.
void HideUprightLetters(const QTextBlock& block, QList<QAbstractTextDocumentLayout::Selection>& selections);

/// Draws the letters of the block that stand upright, at `origin`, the place of the block in the document.
void DrawUprightLetters(const QTextBlock& block, QPainter& painter, QPointF origin);
