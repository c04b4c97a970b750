#pragma once

#include "richtext/model/Model.h"

#include <QTextCursor>

/// Inserts a story at the cursor, which ends up behind it. Its first paragraph joins the one that the cursor is in.
/// Lines keep to a grid of `linePitch` twips where it is not 0.
void InsertStory(QTextCursor& cursor, const TStory& story, int linePitch = 0);
