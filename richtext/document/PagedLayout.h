#pragma once

#include "richtext/document/RichDocument.h"
#include "richtext/document/TextFormats.h"

// What the layout, the placing of footnotes and the painting of pages share.

class QTextBlock;

/// Layout units in a pixel of the model's measures.
constexpr double LayoutUnitsPerPixel = TwipsPerPixel / TRichDocument::TwipsPerLayoutUnit;
static_assert(DeviceUnitsPerPixel == TRichDocument::LayoutDpi / 96.0);
/// How far apart two places on a page may be and still count as one, in layout units.
constexpr double PageTolerance = 0.01;
/// The room of the line above the footnotes of a page, in layout units.
constexpr double NoteSeparatorHeight = 24;

/// Whether a block starts a page: one in the flow of the text by its own format, the first of a table by the table's.
bool StartsPage(const QTextDocument& document, const QTextBlock& block);

/// The height of a header or a footer with the space after its last paragraph, which Qt leaves out of its size. Word
/// keeps that space between a header and the body, and under a footer. A box that floats beside its text adds none.
double MarginHeight(const TRichDocument& text);

/// A section whose lines run down or up its paper is laid out on the paper turned a quarter, where they run across,
/// and its pages are painted turned back: gives its paper and margins turned so, or turned back.
void TurnPaper(TSectionSetup& setup, bool back);

/// The number that page `page` shows, where `sectionPages` tells of each section after the first where it starts and
/// whether it starts a page there. A section that starts within a page numbers its pages from the next one.
int PageNumber(const TPageSetup& setup, const std::vector<std::pair<int, bool>>& sectionPages, int page);
