#pragma once

#include "spreadsheet/formula/evaluation/CellsSource.h"

#include <QHash>

/// What SUM, COUNT, AVERAGE, MIN and MAX need to know of some values.
struct TTotals {
    double Sum = 0;
    double Min = HUGE_VAL;
    double Max = -HUGE_VAL;
    /// How many are numbers, and how many are not empty.
    double Count = 0;
    double Filled = 0;
    std::optional<TXc12CellError> FirstError;

    void Add(const TValue& value);
    void Add(const TTotals& other);
};

/// The values of a range, arranged for searching.
class TLookupIndex {
public:
    struct TEntry {
        int64_t Position = 0;
        TValue Value;
    };

    explicit TLookupIndex(const TXLSCellsSource& source);

    size_t Size() const { return FEntries.size(); }

    /// The entries of one type, in order of position.
    std::span<const TEntry> OfType(TXLSFormulaValueType type) const;

    /// Walks, until the visitor answers false, at least the entries that equal the key but for case, or stand for
    /// the same number. Those of one type come in order of position.
    void VisitLike(const TValue& key, const std::function<bool(int64_t, const TValue&)>& visitor) const;

private:
    size_t HashOf(const TValue& value) const;

    const TTextConventions& FConventions;
    std::vector<TEntry> FEntries;
    /// Sorted pairs of a hash and an index of FEntries, made when first needed.
    mutable std::vector<std::pair<size_t, size_t>> FHashes;
};

/// What the formulas of one calculation run share about large ranges. A range is entered only once all its cells
/// are calculated, so nothing here goes stale while the run lasts.
class TRangeCaches {
public:
    /// Running totals cost one row each: a range continues from the last one that had its top and sides.
    static TTotals Totals(const TSheetArea& area, TCellReader& reader);

    /// Null until the same range is searched a second time, and for anything but a large range.
    static std::shared_ptr<const TLookupIndex> Index(const TXLSCellsSource& source);

    /// The pivot tables of a sheet, which are read once in a run: they do not change while it lasts.
    using TPivotTables = std::vector<std::shared_ptr<const TPivotTableData>>;
    static std::shared_ptr<const TPivotTables> PivotTables(int sheet, TCellReader& reader);

private:
    struct TRunningTotals {
        int Rows = 0;
        TTotals Totals;
    };

    QHash<TSheetArea, TRunningTotals> FTotals;
    QHash<TSheetArea, std::shared_ptr<const TLookupIndex>> FIndexes;
    size_t FIndexedValues = 0;
    QHash<int, std::shared_ptr<const TPivotTables>> FPivotTables;
};
