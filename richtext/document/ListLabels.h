#pragma once

#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>

struct TListLevel;

// The label of a list paragraph is text at its start, marked as such and kept up to date by us.

int LabelLength(const QTextBlock& block);

/// The outline of a list label's sign in `font`, in ems from the start of its baseline, scaled to be `height` ems high
/// about its middle; and the width that it takes, in ems. Nothing where no face has the sign.
std::pair<QPainterPath, double> SignOutline(QFont font, const QString& sign, double height);

/// The label of a level as it is shown: a picture, or a sign of a symbol font drawn at its size, stands in the place of
/// its sign.
QString ShownLabel(const QString& label, const TListLevel& level);

/// Puts in a label at the cursor, as ShownLabel gives it. A picture is as high as the capitals of the label's text, and
/// a sign of a symbol font is drawn in a box as high as that text above the baseline, so that its line keeps its
/// height.
void InsertLabel(QTextCursor& cursor, const QString& label, const QTextCharFormat& format, const TListLevel& level);

/// Gives every list paragraph the label that its place calls for, and removes labels that no longer belong.
void UpdateListLabels(QTextDocument& document);

/// Moves the start of the block's first line so that its label, just put in, stands as its level aligns it: centred
/// on the line's start or ending there.
void AlignLabel(const QTextBlock& block, const TListLevel& level, const QString& label, const QTextCharFormat& format);
