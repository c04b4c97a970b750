#pragma once

#include "readers/documents/DocXmlEngine.h"
#include "richtext/model/Model.h"

#include <map>

// What WordprocessingML's property elements do to the model's styles.

/// The fonts that "major" and "minor" stand for.
struct TThemeFonts {
    QString Major;
    QString Minor;
    QString MajorComplex; ///< Of complex scripts; empty where the theme names none.
    QString MinorComplex;
    /// The document's font table, by the fonts' names.
    std::map<QString, TFontFallback> Fallbacks;
};

/// An attribute as a number. A length with a unit is given in twips.
int NumberOf(const TDocXMLItem& item, std::string_view attribute = "val", int fallback = 0);
std::string_view TextOf(const TDocXMLItem& item, std::string_view attribute = "val");

/// Whether an on/off element is there and on.
bool IsOn(const TDocXMLItem& item);

void ApplyRunProperties(const TDocXMLItem& properties, const TThemeFonts& theme, TCharStyle& style);

/// All but the list.
void ApplyParagraphProperties(const TDocXMLItem& properties, TParaStyle& style);
void ApplyCellProperties(const TDocXMLItem& properties, TStoryCell& cell);
void ApplyBorders(const TDocXMLItem& element, std::span<TStoryBorder> borders);
/// `gridHalfPoints` is the size of the default paragraph style's text, from which a grid of characters counts.
void ApplySectionProperties(const TDocXMLItem& properties, TPageSetup& page, bool hasGutterAtTop,
                            int gridHalfPoints = TCharStyle().HalfPoints);
/// The size and margins of a section's paper; a size that the section does not give stays as it was. The gutter adds
/// to the top margin where the document's settings say so, and otherwise to one at the side.
void ApplySectionPaper(const TDocXMLItem& properties, TPaper& paper, bool hasGutterAtTop);
/// A section's page borders, `w:pgBorders`; none where it has none.
void ApplyPageBorders(const TDocXMLItem& pageBorders, TSectionSetup& section);

/// From a section's w:cols.
TColumns ColumnsOf(const TDocXMLItem& columns);
