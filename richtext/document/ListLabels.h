#pragma once

#include <QTextBlock>

struct TListLevel;

// The label of a list paragraph is text at its start, marked as such and kept up to date by us.

int LabelLength(const QTextBlock& block);

/// Gives every list paragraph the label that its place calls for, and removes labels that no longer belong.
void UpdateListLabels(QTextDocument& document);

/// Moves the start of the block's first line so that its label, just put in, stands as its level aligns it: centred
/// on the line's start or ending there.
void AlignLabel(const QTextBlock& block, const TListLevel& level, const QString& label, const QTextCharFormat& format);
