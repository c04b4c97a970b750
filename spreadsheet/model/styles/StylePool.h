#pragma once

#include <deque>
#include <unordered_map>

/// The records of one kind, which others refer to by index. A record never moves or goes away, and the pool is never
/// empty: item 0 is the default, and it also answers for an index that a damaged file made up.
template <typename TRecord> class TXLSStyleObjectList {
public:
    explicit TXLSStyleObjectList(std::deque<TRecord> defaults = {TRecord()}) : FItems(std::move(defaults)) {}

    int Count() const { return int(FItems.size()); }
    const TRecord& operator[](int index) const { return FItems[size_t(index) < FItems.size() ? index : 0]; }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    /// Replaces all records by a file's, unless the file has none.
    template <typename TRange> void Assign(const TRange& records) {
        if (records.empty())
            return;
        FItems.assign(records.begin(), records.end());
        FIndexes.clear();
    }

    /// Changes a record for all who use it. `index` may also be Count().
    void Put(int index, TRecord record) {
        if (index == Count())
            FItems.push_back(std::move(record));
        else
            FItems.at(index) = std::move(record);
        if (size_t(index) < FIndexes.size())
            FIndexes.clear();
    }

    int Add(TRecord record) {
        FItems.push_back(std::move(record));
        return Count() - 1;
    }

    /// The index of an equal record, or -1.
    int Find(const TRecord& record) const {
        for (size_t index = FIndexes.size(); index < FItems.size(); ++index)
            FIndexes.emplace(FItems[index].CalcHash(), int(index));
        const auto [first, last] = FIndexes.equal_range(record.CalcHash());
        for (auto candidate = first; candidate != last; ++candidate)
            if (FItems[candidate->second] == record)
                return candidate->second;
        return -1;
    }

    int FindOrAdd(const TRecord& record) {
        const int index = Find(record);
        return index >= 0 ? index : Add(record);
    }

private:
    std::deque<TRecord> FItems;
    mutable std::unordered_multimap<size_t, int> FIndexes; ///< By hash; catches up when somebody searches.
};
