#pragma once

#include "richtext/model/Model.h"

class TRichDocument;

/// The paragraphs and tables between two positions of a document.
TStory ExtractStory(const TRichDocument& document, int from, int to);

/// The text of a story: a line for each paragraph, and one for each table row with tabs between its cells.
QString StoryText(const TStory& story);
