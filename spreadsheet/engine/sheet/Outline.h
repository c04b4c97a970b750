#pragma once

#include "base/Errors.h"

// Outline groups work alike for rows and columns. `lines[i]` is a TXLSRow or a TXLSColumn, and a group's summary is
// the line after it.

template <typename TLines> void ToggleOutlineGroup(const TLines& lines, int summary) {
    const int level = summary > 0 ? lines[summary - 1].OutlineLevel() : 0;
    if (level == 0)
        return;
    const bool collapse = !lines[summary].CollapsedOutline();
    lines[summary].SetCollapsedOutline(collapse);
    // The lines of a nested group that is collapsed stay hidden.
    int collapsedAt = 0;
    for (int line = summary - 1; line >= 0 && lines[line].OutlineLevel() >= level; --line) {
        if (collapsedAt > 0 && lines[line].OutlineLevel() > collapsedAt)
            continue;
        lines[line].SetHidden(collapse);
        collapsedAt = lines[line].CollapsedOutline() ? lines[line].OutlineLevel() : 0;
    }
}

/// Hides a grouped line of that level or deeper and shows any other, and marks its summary to match.
template <typename TLines> void ShowOutlineLine(const TLines& lines, int line, int lastLine, int level) {
    const int own = lines[line].OutlineLevel();
    if (own == 0)
        return;
    lines[line].SetHidden(own >= level);
    if (line < lastLine && lines[line + 1].OutlineLevel() < own)
        lines[line + 1].SetCollapsedOutline(own >= level);
}

template <typename TLines>
void GroupOutlineLines(const TLines& lines, int first, int last, bool collapsed, const char* tooDeep) {
    constexpr int DeepestLevel = 7;
    for (int line = first; line <= last; ++line) {
        if (lines[line].OutlineLevel() >= DeepestLevel)
            throw EError(tooDeep);
        lines[line].SetOutlineLevel(lines[line].OutlineLevel() + 1);
        lines[line].SetCollapsedOutline(collapsed);
    }
}
