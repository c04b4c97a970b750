#pragma once

#include "richtext/doc/DocFormatting.h"

/// Applies the modifiers of a paragraph and of the table row that it ends; all but those of lists.
void ApplyParagraphSprms(TBytes sprms, TDocParagraph& paragraph);

/// Consumes a shading, of Word 97 or of the later form, and gives the colour that it amounts to.
QColor ReadShading(TByteReader& in, bool isOld);

/// Reads a border of Word 97 or of the later form, and the space in points that it keeps from what it surrounds.
std::pair<TStoryBorder, int> ReadSpacedBorder(TByteReader in, bool isOld);
