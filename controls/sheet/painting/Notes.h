#pragma once

#include "controls/sheet/layout/SheetLayout.h"

/// Marks the corner of each cell of a pane that has a comment.
void PaintNoteMarks(QPainter& painter, const TSheetLayout& layout, const TLineStrip& cols, const TLineStrip& rows);

/// Shows a comment in a box beside its cell, and as far as possible inside `bounds`.
void PaintNote(QPainter& painter, const TSheetLayout& layout, const TXc12Comment& note, const QRectF& cell,
               const QRectF& bounds);
