#include "spreadsheet/formula/evaluation/RangeCaches.h"

#include "spreadsheet/formula/FormulaBook.h"

namespace {

/// Smaller ranges are quicker to read again than to look up.
constexpr int SmallestCachedRange = 32;
constexpr size_t MaxIndexedValues = 4 << 20;

TRangeCaches* CachesFor(const TSheetArea& area, TCellReader& reader) {
    return area.CellCount() >= SmallestCachedRange && reader.Await(area) ? reader.Caches() : nullptr;
}

TXLSFormulaValueType TypeOf(const TLookupIndex::TEntry& entry) {
    return entry.Value.Type();
}

} // namespace

void TTotals::Add(const TValue& value) {
    Filled += !value.IsEmpty();
    if (value.IsNumber()) {
        const double number = value.Number();
        Sum += number;
        Min = std::min(Min, number);
        Max = std::max(Max, number);
        ++Count;
    } else if (value.IsError() && !FirstError) {
        FirstError = value.Error();
    }
}

void TTotals::Add(const TTotals& other) {
    Sum += other.Sum;
    Min = std::min(Min, other.Min);
    Max = std::max(Max, other.Max);
    Count += other.Count;
    Filled += other.Filled;
    if (!FirstError)
        FirstError = other.FirstError;
}

TLookupIndex::TLookupIndex(const TXLSCellsSource& source) : FConventions(source.Reader().Book().Conventions()) {
    source.Visit([&](int64_t position, const TValue& value) {
        FEntries.push_back({position, value});
        return true;
    });
    if (!std::ranges::is_sorted(FEntries, {}, TypeOf))
        std::ranges::stable_sort(FEntries, {}, TypeOf);
}

std::span<const TLookupIndex::TEntry> TLookupIndex::OfType(TXLSFormulaValueType type) const {
    return std::ranges::equal_range(FEntries, type, {}, TypeOf);
}

void TLookupIndex::VisitLike(const TValue& key, const std::function<bool(int64_t, const TValue&)>& visitor) const {
    if (FHashes.empty()) {
        FHashes.reserve(FEntries.size());
        for (size_t i = 0; i < FEntries.size(); ++i)
            FHashes.emplace_back(HashOf(FEntries[i].Value), i);
        std::ranges::sort(FHashes);
    }
    const auto alike = std::ranges::equal_range(FHashes, HashOf(key), {}, &std::pair<size_t, size_t>::first);
    for (const auto& [hash, index] : alike) {
        if (!visitor(FEntries[index].Position, FEntries[index].Value))
            return;
    }
}

size_t TLookupIndex::HashOf(const TValue& value) const {
    if (!value.IsText())
        return value.IsNumber() ? qHash(value.Number()) : size_t(value.Type());
    const std::optional<double> number = TextToNumber(value.Text(), FConventions);
    return number ? qHash(*number) : qHash(value.Text().toCaseFolded());
}

TTotals TRangeCaches::Totals(const TSheetArea& area, TCellReader& reader) {
    TRunningTotals uncached;
    TRangeCaches* caches = CachesFor(area, reader);
    TRunningTotals& running = caches ? caches->FTotals[area.Part(0, 0, area.Width(), 1)] : uncached;
    if (running.Rows > area.Height())
        running = {};
    if (running.Rows < area.Height()) {
        reader.Visit(area.Part(0, running.Rows, area.Width(), area.Height() - running.Rows),
                     [&](int, int, const TValue& value) {
                         running.Totals.Add(value);
                         return true;
                     });
        running.Rows = area.Height();
    }
    return running.Totals;
}

std::shared_ptr<const TLookupIndex> TRangeCaches::Index(const TXLSCellsSource& source) {
    TRangeCaches* caches = source.Value().IsArea() ? CachesFor(source.Value().Area(), source.Reader()) : nullptr;
    if (!caches)
        return nullptr;
    if (caches->FIndexedValues > MaxIndexedValues) {
        caches->FIndexes.clear();
        caches->FIndexedValues = 0;
    }
    const qsizetype known = caches->FIndexes.size();
    std::shared_ptr<const TLookupIndex>& index = caches->FIndexes[source.Value().Area()];
    if (!index && caches->FIndexes.size() == known) {
        index = std::make_shared<TLookupIndex>(source);
        caches->FIndexedValues += index->Size();
    }
    return index;
}

std::shared_ptr<const TRangeCaches::TPivotTables> TRangeCaches::PivotTables(int sheet, TCellReader& reader) {
    TRangeCaches* caches = reader.Caches();
    if (!caches)
        return std::make_shared<const TPivotTables>(reader.Book().PivotTables(sheet));
    std::shared_ptr<const TPivotTables>& tables = caches->FPivotTables[sheet];
    if (!tables)
        tables = std::make_shared<const TPivotTables>(reader.Book().PivotTables(sheet));
    return tables;
}
