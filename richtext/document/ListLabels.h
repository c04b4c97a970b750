#pragma once

#include <QTextBlock>
#include <QTextCursor>

struct TListLevel;

// The label of a list paragraph is text at its start, marked as such and kept up to date by us.

int LabelLength(const QTextBlock& block);

/// The label of a level as it is shown: a picture's stands in the place of the sign that is its fallback.
QString ShownLabel(const QString& label, const TListLevel& level);

/// Puts in a label at the cursor, as ShownLabel gives it. A picture is as high as its text reaches above the baseline,
/// so that its line keeps its height.
void InsertLabel(QTextCursor& cursor, const QString& label, const QTextCharFormat& format, const TListLevel& level);

/// Gives every list paragraph the label that its place calls for, and removes labels that no longer belong.
void UpdateListLabels(QTextDocument& document);

/// Moves the start of the block's first line so that its label, just put in, stands as its level aligns it: centred
/// on the line's start or ending there.
void AlignLabel(const QTextBlock& block, const TListLevel& level, const QString& label, const QTextCharFormat& format);
