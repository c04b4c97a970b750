#pragma once

#include "richtext/model/Model.h"

#include <QTextBlockFormat>

#include <optional>
#include <utility>

// How high a paragraph's lines stand and what room it takes among its neighbours, beyond what Qt gives them.

/// The room that the borders of the paragraph at `index` take above and below its text.
std::pair<int, int> BorderRoom(const TStory& story, size_t index);

/// The style of a paragraph among its neighbours.
TParaStyle ShownStyle(const TStory& story, size_t index, bool addsSpaces);

/// The space before and after a paragraph as a saved file keeps it, which holds no named styles: without what Word
/// leaves out between paragraphs of one style or of one list.
std::pair<int, int> SavedSpacing(const TStory& story, size_t index);

/// The style of the paragraph's tallest text, which gives its lines their height; null where a picture does.
const TCharStyle* TallestText(const TParagraph& paragraph);

/// Spaces at the end of a paragraph give its last line no height of their own: they take the size of the text
/// before them. A paragraph of spaces only is as high as its style's font, where the reader knows it. Null where
/// nothing changes.
std::optional<TParagraph> SpacesSizedByText(const TParagraph& paragraph);

/// The line height that Qt would get wrong for a paragraph whose lines mix fonts; none where Qt's is right.
std::optional<QTextBlockFormat> MixedLineFormat(const TParagraph& paragraph, const TParaStyle& style,
                                                const TCharStyle* tallest, int linePitch);

/// The height in twips of an empty paragraph's line, by its own font and line spacing, and of the space above it.
int EmptyLineHeight(const TParagraph& paragraph, int linePitch);
