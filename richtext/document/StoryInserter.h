#pragma once

#include "richtext/model/Model.h"

#include <QTextCursor>

/// Inserts a story at the cursor, which ends up behind it. Its first paragraph joins the one that the cursor is in.
void InsertStory(QTextCursor& cursor, const TStory& story);

/// Inserts plain text, with line ends of any kind, in the given format.
void InsertPlainText(QTextCursor& cursor, QStringView text, const QTextCharFormat& format);

/// The length of the list label at the start of a block.
int LabelLength(const QTextBlock& block);

/// Gives every list paragraph the label that its place calls for, and removes labels that no longer belong.
void UpdateListLabels(QTextDocument& document);
