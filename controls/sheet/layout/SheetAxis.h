#pragma once

#include <cstdint>
#include <functional>
#include <vector>

/// The sizes of a sheet's columns or rows, in pixels at 100 %. A line is measured when it is first asked for.
class TSheetAxis {
public:
    /// Nothing that is painted needs to know a longer distance.
    static constexpr int FarAway = 1 << 15;

    TSheetAxis(int count, std::function<int(int line)> measure);

    int Last() const { return int(FSizes.size()) - 1; }

    /// 0 for a hidden line.
    int Size(int line) const;

    /// From the start of one line to the start of another, in either direction. It ends a little beyond FarAway.
    int Distance(int from, int to) const;

    /// The line that lies `count` shown lines further on, or back. It stops at the last one that is shown.
    int Step(int line, int count) const;

    /// The line itself when it is shown, else the next that is, else the one before.
    int NearestShown(int line) const;

    void Forget(int line) { FSizes[line] = Unmeasured; }
    void ForgetAll();

private:
    static constexpr int16_t Unmeasured = -1;

    std::function<int(int)> FMeasure;
    mutable std::vector<int16_t> FSizes;
};

/// A column or row at its place in a picture.
struct TPlacedLine {
    int Index = 0;
    int Start = 0;
    int Size = 0;

    int End() const { return Start + Size; }
};

/// Shown lines that lie side by side: one side of a pane.
class TLineStrip : public std::vector<TPlacedLine> {
public:
    /// Places the lines `first` to `last` from the position `start` on, until one reaches `end`.
    TLineStrip(const TSheetAxis& axis, int first, int last, int start, int end);

    int Start() const { return FStart; }
    int End() const { return empty() ? FStart : back().End(); }

    /// The position in the strip of the first line with that index or a higher one.
    size_t LowerBound(int line) const;

    /// Where a line starts, even one outside the strip. The strip must not be empty.
    int EdgeOf(int line) const;

private:
    const TSheetAxis* FAxis;
    int FStart;
};

/// The fixed lines and those after them: frozen and scrolling ones, or a page's titles and its body.
using TLineStrips = std::vector<TLineStrip>;
