#pragma once

#include "richtext/model/Model.h"

#include <QTextCursor>

/// What the document says of how its paragraphs flow.
struct TFlowRules {
    int LinePitch = 0; ///< Lines keep to a grid of this pitch in twips where it is not 0.
    bool AddsParagraphSpaces = false;
};

/// Inserts a story at the cursor, which ends up behind it. Its first paragraph joins the one that the cursor is in.
void InsertStory(QTextCursor& cursor, const TStory& story, const TFlowRules& rules = {});
