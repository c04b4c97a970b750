#pragma once

#include "controls/sheet/layout/SheetAxis.h"

#include <optional>

/// Which columns, or which rows, a view shows: perhaps some frozen ones, and after them those that scroll.
class TScrollAxis {
public:
    /// The `frozenCount` lines from `frozenFirst` on stay in place for as long as they leave room for others.
    TScrollAxis(const TSheetAxis& lines, int frozenFirst, int frozenCount, int first);

    const TSheetAxis& Lines() const { return FLines; }

    /// The pixels that the lines have, from the end of the headings to the end of the view.
    void SetRoom(int start, int end);

    /// The first line that scrolls, and the least that this can be.
    int First() const { return std::max(FFirst, Minimum()); }
    int Minimum() const { return IsFrozen() ? FFrozenEnd : 0; }

    void ScrollTo(int line);
    void ScrollBy(int count) { ScrollTo(FLines.Step(First(), count)); }

    /// Scrolls as little as it takes to show the whole line.
    void Reveal(int line);

    /// The first line of a view that ends with `last`.
    int FirstBefore(int last) const;

    /// How many scrolling lines show whole; at least one.
    int PageLength() const;

    /// The frozen lines, and the scrolling ones.
    TLineStrips Strips() const;

    /// The nearest line, for a position outside them all.
    int LineAt(int position) const;

    /// The line that ends at a position, give or take a few pixels.
    std::optional<TPlacedLine> LineEndingAt(int position) const;

    /// Which way a drag that has come to `position` from the line `origin` should scroll: -1, 0 or 1.
    int DragDirection(int position, int origin) const;

private:
    bool IsFrozen() const;
    TLineStrip Frozen() const;

    const TSheetAxis& FLines;
    int FFrozenFirst;
    int FFrozenEnd;
    int FFirst;
    int FStart = 0;
    int FEnd = 0;
};
