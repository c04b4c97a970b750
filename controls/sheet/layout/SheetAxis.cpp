#include "controls/sheet/layout/SheetAxis.h"

#include <algorithm>

TSheetAxis::TSheetAxis(int count, std::function<int(int)> measure)
    : FMeasure(std::move(measure)), FSizes(size_t(count), Unmeasured) {}

int TSheetAxis::Size(int line) const {
    if (size_t(line) >= FSizes.size())
        return 0;
    if (FSizes[line] == Unmeasured)
        FSizes[line] = int16_t(std::clamp(FMeasure(line), 0, INT16_MAX));
    return FSizes[line];
}

int TSheetAxis::Distance(int from, int to) const {
    int distance = 0;
    for (; from < to && distance < FarAway; ++from)
        distance += Size(from);
    for (; from > to && distance > -FarAway; --from)
        distance -= Size(from - 1);
    return distance;
}

int TSheetAxis::Step(int line, int count) const {
    const int direction = count < 0 ? -1 : 1;
    for (int next = line + direction; count != 0 && next >= 0 && next <= Last(); next += direction) {
        if (Size(next) > 0) {
            line = next;
            count -= direction;
        }
    }
    return line;
}

int TSheetAxis::NearestShown(int line) const {
    line = std::clamp(line, 0, Last());
    if (Size(line) > 0)
        return line;
    const int next = Step(line, 1);
    return next != line ? next : Step(line, -1);
}

void TSheetAxis::ForgetAll() {
    std::ranges::fill(FSizes, Unmeasured);
}

TLineStrip::TLineStrip(const TSheetAxis& axis, int first, int last, int start, int end) : FAxis(&axis), FStart(start) {
    for (int line = first; line <= std::min(last, axis.Last()) && End() < end; ++line)
        if (const int size = axis.Size(line); size > 0)
            push_back({line, End(), size});
}

size_t TLineStrip::LowerBound(int line) const {
    return size_t(std::ranges::lower_bound(*this, line, {}, &TPlacedLine::Index) - begin());
}

int TLineStrip::EdgeOf(int line) const {
    if (line < front().Index)
        return FStart + FAxis->Distance(front().Index, line);
    if (line > back().Index)
        return End() + FAxis->Distance(back().Index + 1, line);
    return (*this)[LowerBound(line)].Start;
}
