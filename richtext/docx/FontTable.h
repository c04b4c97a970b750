#pragma once

#include "richtext/docx/Package.h"
#include "richtext/model/Model.h"

// The font table of a Word package: what it says of each font that the document names.

/// The facts of each font of the font table, as they stand there.
void ReadFontTable(const TPackagePart& document, std::map<QString, TFontFacts>& fonts);
