#pragma once

#include "richtext/docx/Styles.h"

/// Reads the content of a cell, given its element, the layers of the table's style that reach it, and its width.
using TDocxCellReader = std::function<TStory(const TDocXMLItem& cell, const TStyleLayers& layers, int width)>;

/// Reads the author and time of a tracked change, given its element and what it did.
using TDocxRevisionReader = std::function<TRevisionMark(const TDocXMLItem& change, TRevision kind)>;

/// Reads a w:tbl element, for which `availableWidth` is 100 per cent.
TStoryTable ReadDocxTable(const TDocXMLItem& element, TDocxStyles& styles, int availableWidth,
                          const TDocxCellReader& readCell, const TDocxRevisionReader& readRevision);
