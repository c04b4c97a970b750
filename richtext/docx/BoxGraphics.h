#pragma once

#include "richtext/model/Drawing.h"
#include "richtext/model/Model.h"

#include <QByteArray>

// The graphics of a Word package's floating boxes as its writer writes them: WordArt in VML and in DrawingML, and the
// outline of a text box's shape.

namespace Docx {

/// The attributes of an extent of `size` twips, in EMUs, closing the element.
QByteArray Extent(QSize size);

/// WordArt, as a watermark is, of `drawn` twips drawn in a box of `size`: the VML shape that Word reads it from.
QByteArray TextArt(const TStoryTable& box, const TDrawnShape& art, QSizeF drawn, QSize size);

/// The outline of a text box's shape: a rectangle, or the path of the shape of `look`, from `drawing`.
QByteArray Geometry(const TBoxLook& look, const TShapeDrawing* drawing);

/// WordArt whose text warps to fill its shape of `size` twips: DrawingML's shape that holds the text, as Word
/// writes it.
QByteArray WarpedTextArt(const TDrawnShape& art, QSize size);

} // namespace Docx
