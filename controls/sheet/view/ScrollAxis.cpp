#include "controls/sheet/view/ScrollAxis.h"

namespace {

constexpr int LeastScrollingRoom = 40;
constexpr int EdgeReach = 4;

} // namespace

TScrollAxis::TScrollAxis(const TSheetAxis& lines, int frozenFirst, int frozenCount, int first)
    : FLines(lines), FFrozenFirst(frozenFirst), FFrozenEnd(std::min(frozenFirst + frozenCount, lines.Last())),
      FFirst(std::clamp(first, 0, lines.Last())) {
    // A sheet that is not scrolled starts with its frozen lines, even in a view too small to freeze them.
    if (FFirst == FFrozenEnd)
        FFirst = FFrozenFirst;
}

void TScrollAxis::SetRoom(int start, int end) {
    FStart = start;
    FEnd = end;
}

bool TScrollAxis::IsFrozen() const {
    return FFrozenEnd > FFrozenFirst && FStart + FLines.Distance(FFrozenFirst, FFrozenEnd) + LeastScrollingRoom < FEnd;
}

TLineStrip TScrollAxis::Frozen() const {
    return {FLines, FFrozenFirst, Minimum() - 1, FStart, FEnd};
}

void TScrollAxis::ScrollTo(int line) {
    FFirst = FLines.NearestShown(std::max(line, Minimum()));
}

void TScrollAxis::Reveal(int line) {
    if (line >= Minimum())
        ScrollTo(std::clamp(First(), FirstBefore(line), line));
}

int TScrollAxis::FirstBefore(int last) const {
    int first = last;
    int room = FEnd - Frozen().End() - FLines.Size(last);
    while (first > Minimum() && (room -= FLines.Size(first - 1)) >= 0)
        --first;
    return first;
}

int TScrollAxis::PageLength() const {
    return std::max(int(Strips().back().size()) - 1, 1);
}

TLineStrips TScrollAxis::Strips() const {
    const TLineStrip frozen = Frozen();
    return {frozen, {FLines, First(), FLines.Last(), frozen.End(), FEnd}};
}

int TScrollAxis::LineAt(int position) const {
    int nearest = First();
    for (const TLineStrip& strip : Strips()) {
        for (const TPlacedLine& line : strip) {
            nearest = line.Index;
            if (position < line.End())
                return nearest;
        }
    }
    return nearest;
}

std::optional<TPlacedLine> TScrollAxis::LineEndingAt(int position) const {
    for (const TLineStrip& strip : Strips())
        for (const TPlacedLine& line : strip)
            if (std::abs(position - line.End()) <= std::min(EdgeReach, line.Size / 4 + 1))
                return line;
    return {};
}

int TScrollAxis::DragDirection(int position, int origin) const {
    const bool canGoBack = origin >= Minimum() && First() > FLines.NearestShown(Minimum());
    return position >= FEnd ? 1 : position < Frozen().End() && canGoBack ? -1 : 0;
}
