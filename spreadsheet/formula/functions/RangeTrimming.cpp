#include "spreadsheet/formula/functions/Routines.h"

namespace {

/// How TRIMRANGE cuts: 0 nothing, 1 what leads, 2 what trails, 3 both, as bits.
int TrimSides(const TCall& call, int index) {
    const double sides = call.Has(index) ? std::trunc(call.Number(index)) : 3;
    Require(sides >= 0 && sides <= 3, errValue);
    return int(sides);
}

/// The reference without its blank rows and columns at the edges.
TValue DoTrimRange(const TValue& range, const TCall& call) {
    Require(Checked(range).IsArea(), errValue);
    const int rowSides = TrimSides(call, 1);
    const int colSides = TrimSides(call, 2);
    const TSheetArea area = range.Area();
    const int64_t width = area.Width();
    int col1 = INT_MAX;
    int col2 = -1;
    int row1 = INT_MAX;
    int row2 = -1;
    const TXLSCellsSource source(range, call.Reader());
    source.Anticipate();
    source.Visit([&](int64_t position, const TValue&) {
        const int col = int(position % width);
        const int row = int(position / width);
        col1 = std::min(col1, col);
        col2 = std::max(col2, col);
        row1 = std::min(row1, row);
        row2 = std::max(row2, row);
        return true;
    });
    Require(row2 >= 0, errRef);
    row1 = rowSides & 1 ? row1 : 0;
    row2 = rowSides & 2 ? row2 : area.Height() - 1;
    col1 = colSides & 1 ? col1 : 0;
    col2 = colSides & 2 ? col2 : area.Width() - 1;
    return area.Part(col1, row1, col2 - col1 + 1, row2 - row1 + 1);
}

} // namespace

TRoutines RangeTrimmingRoutines() {
    return {
        {"TRIMRANGE", DoTrimRange},
    };
}
