#pragma once

#include <QTextBlock>

// The label of a list paragraph is text at its start, marked as such and kept up to date by us.

int LabelLength(const QTextBlock& block);

/// Gives every list paragraph the label that its place calls for, and removes labels that no longer belong.
void UpdateListLabels(QTextDocument& document);
