#include "spreadsheet/formula/evaluation/RangeCaches.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/functions/Wildcards.h"

namespace {

enum class TSearch { Descending = -1, Exact = 0, Ascending = 1 };

constexpr int NotFound = -1;

int FindExact(const TXLSCellsSource& line, const TValue& key) {
    std::optional<TWildcardMask> mask;
    if (key.IsText() && TWildcardMask::IsPattern(key.Text()))
        mask.emplace(key.Text());
    int found = NotFound;
    const auto test = [&](int64_t position, const TValue& value) {
        if (value.Type() == key.Type() && (mask ? mask->Matches(value.Text()) : CompareValues(value, key) == 0))
            found = int(position);
        return found == NotFound;
    };
    if (const auto index = mask ? nullptr : TRangeCaches::Index(line))
        index->VisitLike(key, test);
    else
        line.Visit(test);
    return found;
}

// Halving, past values of other types. Workbooks rely on where it ends in data that is not sorted.
int FindSorted(const TXLSCellsSource& line, const TValue& key) {
    std::shared_ptr<const TLookupIndex> index = TRangeCaches::Index(line);
    if (!index)
        index = std::make_shared<TLookupIndex>(line);
    const std::span<const TLookupIndex::TEntry> entries = index->OfType(key.Type());
    int64_t found = NotFound;
    for (int64_t low = 0, high = line.Size() - 1; low <= high;) {
        const int64_t middle = (low + high) / 2;
        auto entry = std::ranges::lower_bound(entries, middle, {}, &TLookupIndex::TEntry::Position);
        const int order = entry == entries.end() || entry->Position > high ? 1 : CompareValues(entry->Value, key);
        if (order > 0) {
            high = middle - 1;
            continue;
        }
        while (order == 0 && entry + 1 != entries.end() && CompareValues(entry[1].Value, key) == 0)
            ++entry;
        found = entry->Position;
        low = order == 0 ? high + 1 : found + 1;
    }
    return int(found);
}

// Descending data is read from the top until it falls below the key.
int FindDescending(const TXLSCellsSource& line, const TValue& key) {
    int found = NotFound;
    line.Visit([&](int64_t position, const TValue& value) {
        if (value.Type() != key.Type())
            return true;
        const int order = CompareValues(value, key);
        found = order >= 0 ? int(position) : found;
        return order > 0;
    });
    return found;
}

/// The position of a key in one row or column.
int Find(const TXLSCellsSource& line, const TValue& key, TSearch search) {
    // An empty cell, or an argument left empty, is sought as 0.
    const TValue sought = key.IsEmpty() ? TValue(0) : key;
    if (search == TSearch::Exact)
        return FindExact(line, sought);
    return search == TSearch::Ascending ? FindSorted(line, sought) : FindDescending(line, sought);
}

TXLSCellsSource Line(const TXLSCellsSource& table, int index, bool isRow) {
    return isRow ? table.Part(0, index, table.Width(), 1) : table.Part(index, 0, 1, table.Height());
}

template <bool SearchesRow> TValue DoTableLookup(const TValue& key, const TCall& call) {
    if (key.IsError())
        return key;
    const TXLSCellsSource table = call.Cells(1);
    const int index = call.Integer(2) - 1;
    Require(index >= 0 && !call[1].IsText(), errValue);
    Require(index < (SearchesRow ? table.Height() : table.Width()), errRef);
    const bool isSorted = call.Count() < 4 || call.Boolean(3);
    const int found = Find(Line(table, 0, SearchesRow), key, isSorted ? TSearch::Ascending : TSearch::Exact);
    if (found == NotFound)
        return errNA;
    return SearchesRow ? table.At(found, index) : table.At(index, found);
}

TValue DoLookup(const TValue& key, const TCall& call) {
    if (key.IsError())
        return key;
    const TXLSCellsSource table = call.Cells(1);
    const bool searchesRow = table.Width() > table.Height();
    const int found = Find(Line(table, 0, searchesRow), key, TSearch::Ascending);
    if (found == NotFound)
        return errNA;
    if (!call.Has(2))
        return searchesRow ? table.At(found, table.Height() - 1) : table.At(table.Width() - 1, found);
    // A range of results that is too short goes on in its direction.
    const TXLSCellsSource results = call.Cells(2);
    if (!results.IsVector() || (found >= results.Size() && !results.Value().IsArea()))
        return errNA;
    return results.Height() == 1 ? results.At(found, 0) : results.At(0, found);
}

TValue DoMatch(const TValue& key, const TCall& call) {
    if (key.IsError())
        return key;
    const TXLSCellsSource line = call.Cells(1);
    const double type = call.Count() > 2 ? call.Number(2) : 1;
    const int found = line.IsVector() ? Find(line, key, TSearch((type > 0) - (type < 0))) : NotFound;
    return found == NotFound ? TValue(errNA) : found + 1;
}

} // namespace

TRoutines LookupRoutines() {
    return {
        {"VLOOKUP", DoTableLookup<false>},
        {"HLOOKUP", DoTableLookup<true>},
        {"LOOKUP", DoLookup},
        {"MATCH", DoMatch},
    };
}
