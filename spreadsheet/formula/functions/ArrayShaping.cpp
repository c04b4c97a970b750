#include "spreadsheet/formula/functions/Routines.h"

namespace {

/// The first and the count of the rows or columns that a count takes: the first ones when it is positive, the last
/// ones when it is negative.
std::pair<int, int> Taken(int size, int count) {
    count = std::clamp(count, -size, size);
    return count >= 0 ? std::pair(0, count) : std::pair(size + count, -count);
}

/// Those that are left when that many are dropped.
std::pair<int, int> Dropped(int size, int count) {
    count = std::clamp(count, -size, size);
    return count >= 0 ? std::pair(count, size - count) : std::pair(0, size + count);
}

template <auto Part> TValue TakeOrDrop(const TXLSCellsSource& source, const TCall& call) {
    const auto [row, height] = call.Has(1) ? Part(source.Height(), call.Integer(1)) : std::pair(0, source.Height());
    const auto [col, width] = call.Has(2) ? Part(source.Width(), call.Integer(2)) : std::pair(0, source.Width());
    Require(height > 0 && width > 0, errCalc);
    return source.Part(col, row, width, height).ToArray();
}

TValue DoTake(const TXLSCellsSource& source, const TCall& call) {
    // Taking none is asking for nothing, which is an error even where the array is empty.
    Require(!(call.Has(1) && call.Integer(1) == 0) && !(call.Has(2) && call.Integer(2) == 0), errCalc);
    return TakeOrDrop<Taken>(source, call);
}

TValue DoDrop(const TXLSCellsSource& source, const TCall& call) {
    return TakeOrDrop<Dropped>(source, call);
}

/// The 0-based places that the numbers after the first argument pick among so many, counted from the end where
/// they are negative.
std::vector<int> ChosenPlaces(const TCall& call, int size) {
    std::vector<int> places;
    for (int i = 1; i < call.Count(); ++i) {
        Require(call.Has(i), errValue);
        const TXLSCellsSource numbers(call[i], call.Reader());
        for (int64_t position = 0; position < numbers.Size(); ++position) {
            const double number = Checked(ValueAsFloat(numbers.At(position), call.Conventions())).Number();
            const double place = std::trunc(number);
            Require(place != 0 && std::abs(place) <= size, errValue);
            places.push_back(place > 0 ? int(place) - 1 : size + int(place));
        }
    }
    return places;
}

TValue DoChooseRows(const TXLSCellsSource& source, const TCall& call) {
    const std::vector<int> rows = ChosenPlaces(call, source.Height());
    TXLSArrayItem result(source.Width(), int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int col = 0; col < source.Width(); ++col)
            result.At(col, row) = source.At(col, rows[row]);
    }
    return result;
}

TValue DoChooseCols(const TXLSCellsSource& source, const TCall& call) {
    const std::vector<int> cols = ChosenPlaces(call, source.Width());
    TXLSArrayItem result(int(cols.size()), source.Height());
    for (int row = 0; row < source.Height(); ++row) {
        for (int col = 0; col < int(cols.size()); ++col)
            result.At(col, row) = source.At(cols[col], row);
    }
    return result;
}

/// The arguments one after another, down or across; the narrower ones are filled out with #N/A.
template <bool Down> TValue Stacked(const TCall& call) {
    std::vector<TXLSCellsSource> parts;
    int64_t length = 0;
    int breadth = 0;
    for (const TValue& argument : call.Arguments()) {
        const TXLSCellsSource& part = parts.emplace_back(argument, call.Reader());
        length += Down ? part.Height() : part.Width();
        breadth = std::max(breadth, Down ? part.Width() : part.Height());
    }
    Require(length * breadth <= MaxArraySize);
    TXLSArrayItem result(Down ? breadth : int(length), Down ? int(length) : breadth, errNA);
    int offset = 0;
    for (const TXLSCellsSource& part : parts) {
        part.Anticipate();
        for (int row = 0; row < part.Height(); ++row) {
            for (int col = 0; col < part.Width(); ++col)
                result.At(Down ? col : offset + col, Down ? offset + row : row) = part.At(col, row);
        }
        offset += Down ? part.Height() : part.Width();
    }
    return result;
}

/// TOROW and TOCOL: what they leave out, and in which order they read.
std::vector<TValue> Flattened(const TXLSCellsSource& source, const TCall& call) {
    const int ignore = call.Integer(1);
    Require(call.Number(1) >= 0 && ignore <= 3, errValue);
    const bool skipsBlanks = ignore & 1;
    const bool skipsErrors = ignore & 2;
    const bool byColumn = call.Boolean(2);
    std::vector<std::pair<int64_t, TValue>> kept;
    const auto keep = [&](int64_t position, const TValue& value) {
        if (!(skipsErrors && value.IsError()) && !(skipsBlanks && value.IsEmpty()))
            kept.emplace_back(position, value);
        return true;
    };
    if (skipsBlanks) {
        source.Anticipate();
        source.Visit(keep);
    } else {
        const TXLSArrayItem values = source.ToArray();
        for (int64_t position = 0; position < source.Size(); ++position)
            keep(position, values.At(int(position % source.Width()), int(position / source.Width())));
    }
    if (byColumn) {
        const int64_t width = source.Width();
        std::ranges::stable_sort(kept, {}, [&](const auto& item) { return item.first % width; });
    }
    Require(!kept.empty(), errCalc);
    std::vector<TValue> values;
    values.reserve(kept.size());
    for (auto& item : kept)
        values.push_back(std::move(item.second));
    return values;
}

TValue DoToRow(const TXLSCellsSource& source, const TCall& call) {
    const std::vector<TValue> values = Flattened(source, call);
    TXLSArrayItem result(int(values.size()), 1);
    std::ranges::copy(values, result.Values().begin());
    return result;
}

TValue DoToCol(const TXLSCellsSource& source, const TCall& call) {
    const std::vector<TValue> values = Flattened(source, call);
    TXLSArrayItem result(1, int(values.size()));
    std::ranges::copy(values, result.Values().begin());
    return result;
}

TValue Padding(const TCall& call, int index) {
    return call.Has(index) ? call[index] : TValue(errNA);
}

/// A row or a column cut into pieces of so many, laid out as rows (WRAPROWS) or as columns (WRAPCOLS).
template <bool AsRows> TValue Wrapped(const TXLSCellsSource& source, double count, const TCall& call) {
    Require(source.IsVector(), errValue);
    Require(count >= 1);
    const int64_t length = source.Size();
    const int pieceLength = int(std::min<double>(std::trunc(count), double(MaxArraySize)));
    const int pieces = int((length + pieceLength - 1) / pieceLength);
    Require(int64_t(pieces) * pieceLength <= MaxArraySize);
    TXLSArrayItem result(AsRows ? pieceLength : pieces, AsRows ? pieces : pieceLength, Padding(call, 2));
    for (int64_t position = 0; position < length; ++position) {
        const int piece = int(position / pieceLength);
        const int place = int(position % pieceLength);
        result.At(AsRows ? place : piece, AsRows ? piece : place) = source.At(position);
    }
    return result;
}

TValue DoExpand(const TXLSCellsSource& source, const TCall& call) {
    const double height = call.Has(1) ? std::trunc(call.Number(1)) : source.Height();
    const double width = call.Has(2) ? std::trunc(call.Number(2)) : source.Width();
    Require(height >= source.Height() && width >= source.Width(), errValue);
    Require(height * width <= double(MaxArraySize));
    TXLSArrayItem result(int(width), int(height), Padding(call, 3));
    for (int row = 0; row < source.Height(); ++row) {
        for (int col = 0; col < source.Width(); ++col)
            result.At(col, row) = source.At(col, row);
    }
    return result;
}

} // namespace

TRoutines ArrayShapingRoutines() {
    return {
        {"TAKE", DoTake},
        {"DROP", DoDrop},
        {"CHOOSEROWS", DoChooseRows},
        {"CHOOSECOLS", DoChooseCols},
        {"VSTACK", Stacked<true>},
        {"HSTACK", Stacked<false>},
        {"TOROW", DoToRow},
        {"TOCOL", DoToCol},
        {"WRAPROWS", Wrapped<true>},
        {"WRAPCOLS", Wrapped<false>},
        {"EXPAND", DoExpand},
    };
}
