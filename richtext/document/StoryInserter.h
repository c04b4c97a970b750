#pragma once

#include "richtext/model/Model.h"

#include <QTextCursor>
#include <vector>

/// What the document says of how its paragraphs flow.
struct TFlowRules {
    int LinePitch = 0; ///< Lines keep to a grid of this pitch in twips where it is not 0.
    bool AddsParagraphSpaces = false;
    bool DropsSpaceAfterBreak = false; ///< A paragraph that a page break puts on a new page has no space before it.
    /// How long the lines of the story are in each section, in twips; empty where that is not known.
    std::vector<int> LineWidths;
    /// A justified line that ends in a line break is spread too.
    bool SpreadsBrokenLines = false;
    /// Underlined spaces that reach past the end of a line are underlined up to it.
    bool UnderlinesTrailingSpaces = false;
};

/// Inserts a story at the cursor, which ends up behind it. Its first paragraph joins the one that the cursor is in.
void InsertStory(QTextCursor& cursor, const TStory& story, const TFlowRules& rules = {});
