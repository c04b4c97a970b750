#pragma once

#include "richtext/model/Model.h"

#include <QFont>
#include <QTextBlockFormat>
#include <vector>

/// The font that Qt's layout uses for text in `style`, before the layout's resolution is applied.
QFont LayoutFont(const TCharStyle& style);

/// The height of a single-spaced line of text in `font`, as a share of its size, as word processors take it from the
/// font's tables: the ascent and descent for Windows of its OS/2 table, and the line gap of its horizontal header
/// where that leads beyond them. A font without these tables gives Qt's own metrics.
double SingleLineEm(const QFont& font);

/// The height of a single-spaced line that holds text in each of `styles`, in twips, as word processors take it: the
/// highest ascent of their fonts above the baseline, the deepest descent below it and the largest gap beyond them.
double MixedLineTwips(const std::vector<const TCharStyle*>& styles);

/// The height of a line that holds text in each of `styles`, in twips, as Qt's layout gives it from the faces that
/// draw them.
double LayoutMixedLineTwips(const std::vector<const TCharStyle*>& styles);

/// The height in twips of a line spaced at `spacing` 240ths of a single line that is `single` twips high, as word
/// processors lay lines out, in whole twips: the single line rounded, and its multiple, in whole percent, cut down.
double WholeLineTwips(double single, int spacing);

/// How a paragraph of `style`, whose tallest text is in `font`, spaces its lines, as a factor of the height that
/// Qt's layout gives such a line (for a multiple), or as the height itself in twips. On a grid of `linePitch`
/// twips, a line takes as many of its lines as its text needs.
struct TLineHeight {
    bool IsFixed = false;
    double Value = 1;

    static TLineHeight Of(const TParaStyle& style, const TCharStyle& font, int linePitch = 0);
};

/// On a grid of lines of `linePitch` twips, how much lower than Qt's layout sets it the baseline of a line of a
/// paragraph of `style` must stand, in twips, for its text in `font` to stand in the middle of the grid lines that it
/// takes, as word processors set it.
double GridBaselineShift(const TParaStyle& style, const TCharStyle& font, int linePitch);

/// Off a grid, how much lower than Qt's layout sets it the baseline of a line of a paragraph of `style`, laid out in
/// `format`, must stand, in twips, for its text in `font` to stand where word processors set it: a single line's text
/// below its font's line gap (what a multiple adds goes below it), the text of a line of at least some height on its
/// font's descent at the line's foot, an exact line's baseline at four fifths of its height.
double LineBaselineShift(const TParaStyle& style, const TCharStyle& font, const QTextBlockFormat& format);
