#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/functions/Routines.h"

namespace {

/// An argument's values, filling a new array from a corner: where the source ends, the padding.
void Copy(const TXLSCellsSource& source, TXLSArrayItem& target, int col, int row) {
    for (int y = 0; y < source.Height(); ++y) {
        for (int x = 0; x < source.Width(); ++x)
            target.At(col + x, row + y) = source.At(x, y);
    }
}

TValue Padding(const TCall& call, int index) {
    return call.Has(index) ? call[index] : TValue(errNA);
}

/// VSTACK and HSTACK: the arrays one after the other; the shorter are padded with #N/A.
template <bool Across> TXLSArrayItem DoStack(const TCall& call) {
    std::vector<TXLSCellsSource> parts;
    int64_t length = 0;
    int breadth = 0;
    for (int i = 0; i < call.Count(); ++i) {
        parts.push_back(call.Cells(i));
        length += Across ? parts.back().Width() : parts.back().Height();
        breadth = std::max(breadth, Across ? parts.back().Height() : parts.back().Width());
    }
    Require(length * breadth <= MaxArraySize, errValue);
    TXLSArrayItem result(Across ? int(length) : breadth, Across ? breadth : int(length), errNA);
    int at = 0;
    for (const TXLSCellsSource& part : parts) {
        Copy(part, result, Across ? at : 0, Across ? 0 : at);
        at += Across ? part.Width() : part.Height();
    }
    return result;
}

/// TOCOL and TOROW: the values row by row, or column by column, leaving out blanks (1), errors (2) or both (3).
template <bool ToRow> TValue DoFlatten(const TXLSCellsSource& source, const TCall& call) {
    const int ignore = call.Integer(1);
    Require(ignore >= 0 && ignore <= 3, errValue);
    // Every value is read, also where few are kept.
    call.Evaluator().Spend(source.Size());
    const bool byColumn = call.Boolean(2);
    std::vector<TValue> values;
    const int outer = byColumn ? source.Width() : source.Height();
    const int inner = byColumn ? source.Height() : source.Width();
    for (int i = 0; i < outer; ++i) {
        for (int j = 0; j < inner; ++j) {
            TValue value = byColumn ? source.At(i, j) : source.At(j, i);
            if (((ignore & 1) && value.IsEmpty()) || ((ignore & 2) && value.IsError()))
                continue;
            values.push_back(std::move(value));
        }
    }
    Require(!values.empty(), errCalc);
    TXLSArrayItem result(ToRow ? int(values.size()) : 1, ToRow ? 1 : int(values.size()));
    std::ranges::move(values, result.Values().begin());
    return result;
}

/// The first `count` of `size`, or the last for a negative count; `drops` takes the others.
std::pair<int, int> Span(double count, int size, bool drops) {
    const int n = int(std::clamp(std::trunc(count), -double(size), double(size)));
    if (drops)
        return n >= 0 ? std::pair(n, size - n) : std::pair(0, size + n);
    return n >= 0 ? std::pair(0, n) : std::pair(size + n, -n);
}

template <bool Drops> TValue DoTake(const TXLSCellsSource& source, const TCall& call) {
    const auto [row, height] =
        call.Has(1) ? Span(call.Number(1), source.Height(), Drops) : std::pair(0, source.Height());
    const auto [col, width] = call.Has(2) ? Span(call.Number(2), source.Width(), Drops) : std::pair(0, source.Width());
    Require(width > 0 && height > 0, errCalc);
    return source.Part(col, row, width, height).ToArray();
}

/// CHOOSECOLS and CHOOSEROWS: negative numbers count from the end.
template <bool Rows> TValue DoChoose(const TXLSCellsSource& source, const TCall& call) {
    const int size = Rows ? source.Height() : source.Width();
    std::vector<int> chosen;
    for (int i = 1; i < call.Count(); ++i) {
        const int n = call.Integer(i);
        Require(n != 0 && std::abs(n) <= size, errValue);
        chosen.push_back(n > 0 ? n - 1 : size + n);
    }
    TXLSArrayItem result(Rows ? source.Width() : int(chosen.size()), Rows ? int(chosen.size()) : source.Height());
    for (size_t i = 0; i < chosen.size(); ++i) {
        for (int j = 0; j < (Rows ? source.Width() : source.Height()); ++j)
            (Rows ? result.At(j, int(i)) : result.At(int(i), j)) =
                Rows ? source.At(j, chosen[i]) : source.At(chosen[i], j);
    }
    return result;
}

TValue DoExpand(const TXLSCellsSource& source, const TCall& call) {
    const double rows = call.Has(1) ? std::trunc(call.Number(1)) : source.Height();
    const double cols = call.Has(2) ? std::trunc(call.Number(2)) : source.Width();
    Require(rows >= source.Height() && cols >= source.Width(), errValue);
    Require(rows * cols <= double(MaxArraySize), errValue);
    TXLSArrayItem result(int(cols), int(rows), Padding(call, 3));
    Copy(source, result, 0, 0);
    return result;
}

/// WRAPROWS and WRAPCOLS: a row or column of values cut into rows, or columns, of a length.
template <bool IntoRows> TValue DoWrap(const TXLSCellsSource& source, const TCall& call) {
    Require(source.IsVector(), errValue);
    const double length = std::trunc(call.Number(1));
    Require(length >= 1, errNum);
    Require(length <= double(MaxArraySize), errValue);
    const int64_t count = source.Size();
    const int each = int(length);
    const int lines = int((count + each - 1) / each);
    TXLSArrayItem result(IntoRows ? each : lines, IntoRows ? lines : each, Padding(call, 2));
    for (int64_t i = 0; i < count; ++i) {
        const int line = int(i / each);
        const int at = int(i % each);
        (IntoRows ? result.At(at, line) : result.At(line, at)) = source.At(i);
    }
    return result;
}

} // namespace

TRoutines ArrayShapeRoutines() {
    return {
        {"VSTACK", DoStack<false>},      {"HSTACK", DoStack<true>},      {"TOCOL", DoFlatten<false>},
        {"TOROW", DoFlatten<true>},      {"TAKE", DoTake<false>},        {"DROP", DoTake<true>},
        {"CHOOSECOLS", DoChoose<false>}, {"CHOOSEROWS", DoChoose<true>}, {"EXPAND", DoExpand},
        {"WRAPROWS", DoWrap<true>},      {"WRAPCOLS", DoWrap<false>},
    };
}
