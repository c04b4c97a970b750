#pragma once

#include "richtext/docx/Package.h"
#include "richtext/model/Model.h"

#include <QByteArray>
#include <map>
#include <memory>
#include <vector>

// The font table of a Word package: what it says of each font that the document names, read and written.

/// The facts of each font of the font table, as they stand there.
void ReadFontTable(const TPackagePart& document, std::map<QString, TFontFacts>& fonts);

namespace Docx {

/// Each font of the document's font table and each that the text names, with what may stand in for it where it is
/// not installed. Those of the table keep what it says of them.
/// `fallbacks` are those of the fonts that the text names, `lists` the lists whose labels may name more.
QByteArray FontTable(const std::map<QString, TFontFacts>& table, const std::map<QString, TFontFallback>& fallbacks,
                     const std::vector<std::shared_ptr<const TStoryList>>& lists);

} // namespace Docx
