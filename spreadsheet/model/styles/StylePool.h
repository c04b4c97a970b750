#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

/// The records of one kind, which others refer to by index. The pool is never empty: item 0 is the default, and it
/// also answers for an index that a damaged file made up.
///
/// A record stays where it is, except one that an edit asked for (FindOrAddReleasable): once nothing uses it, the
/// style sheet may release it and give its slot to the next new record. Revision() tells those who cache what they
/// derived from a record.
template <typename TRecord> class TXLSStyleObjectList {
public:
    explicit TXLSStyleObjectList(std::deque<TRecord> defaults = {TRecord()}) : FItems(std::move(defaults)) {}

    /// The slots, released ones included.
    int Count() const { return int(FItems.size()); }

    /// The records that an edit made and that are not released.
    int ReleasableCount() const { return FReleasableCount; }

    uint64_t Revision() const { return FRevision; }

    const TRecord& operator[](int index) const { return FItems[size_t(index) < FItems.size() ? index : 0]; }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    /// Replaces all records by a file's, unless the file has none.
    template <typename TRange> void Assign(const TRange& records) {
        if (records.empty())
            return;
        FItems.assign(records.begin(), records.end());
        FReleasable.clear();
        FFree.clear();
        FReleasableCount = 0;
        Unindex();
    }

    /// Changes a record for all who use it. `index` may also be Count().
    void Put(int index, TRecord record) {
        if (index == Count()) {
            FItems.push_back(std::move(record));
            return;
        }
        FItems.at(index) = std::move(record);
        Unindex();
    }

    int Add(TRecord record) {
        FItems.push_back(std::move(record));
        return Count() - 1;
    }

    /// The index of an equal record, or -1.
    int Find(const TRecord& record) const {
        for (; FHashedCount < FItems.size(); ++FHashedCount)
            if (!IsFree(int(FHashedCount)))
                FIndexes.emplace(FItems[FHashedCount].CalcHash(), int(FHashedCount));
        const auto [first, last] = FIndexes.equal_range(record.CalcHash());
        for (auto candidate = first; candidate != last; ++candidate)
            if (FItems[candidate->second] == record)
                return candidate->second;
        return -1;
    }

    /// For a record that stays: one that an edit made and that is asked for here is kept from now on, since what
    /// asks may refer to it where no release looks.
    int FindOrAdd(const TRecord& record) {
        const int index = Find(record);
        if (index < 0)
            return Add(record);
        if (IsReleasable(index)) {
            Flag(index) = TFlag::Kept;
            --FReleasableCount;
        }
        return index;
    }

    /// For a record that an edit asks for: a new one may take a released slot, and may be released in turn.
    int FindOrAddReleasable(const TRecord& record) {
        if (const int index = Find(record); index >= 0)
            return index;
        int index = Count();
        if (FFree.empty()) {
            FItems.push_back(record);
        } else {
            index = FFree.back();
            FFree.pop_back();
            FItems[index] = record;
            if (size_t(index) < FHashedCount)
                FIndexes.emplace(record.CalcHash(), index);
            ++FRevision;
        }
        Flag(index) = TFlag::Releasable;
        ++FReleasableCount;
        return index;
    }

    bool IsReleasable(int index) const { return FlagOf(index) == TFlag::Releasable; }

    /// Empties the slot of a releasable record for the next new one; any other record stays.
    void Release(int index) {
        if (!IsReleasable(index))
            return;
        if (size_t(index) < FHashedCount) {
            const auto [first, last] = FIndexes.equal_range(FItems[index].CalcHash());
            for (auto candidate = first; candidate != last; ++candidate) {
                if (candidate->second == index) {
                    FIndexes.erase(candidate);
                    break;
                }
            }
        }
        FItems[index] = FItems[0];
        Flag(index) = TFlag::Free;
        FFree.push_back(index);
        --FReleasableCount;
        ++FRevision;
    }

private:
    enum class TFlag : uint8_t { Kept, Releasable, Free };

    bool IsFree(int index) const { return FlagOf(index) == TFlag::Free; }
    TFlag FlagOf(int index) const { return size_t(index) < FReleasable.size() ? FReleasable[index] : TFlag::Kept; }
    TFlag& Flag(int index) {
        if (size_t(index) >= FReleasable.size())
            FReleasable.resize(index + 1, TFlag::Kept);
        return FReleasable[index];
    }

    void Unindex() {
        FIndexes.clear();
        FHashedCount = 0;
        ++FRevision;
    }

    std::deque<TRecord> FItems;
    std::vector<TFlag> FReleasable; ///< By index; Kept past its end.
    std::vector<int> FFree;
    int FReleasableCount = 0;
    uint64_t FRevision = 0;
    mutable std::unordered_multimap<size_t, int> FIndexes; ///< By hash; catches up when somebody searches.
    mutable size_t FHashedCount = 0;
};
