#include "spreadsheet/formula/evaluation/RangeCaches.h"
#include "spreadsheet/formula/functions/Criterion.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/functions/Statistics.h"

#include <unordered_set>

namespace {

struct TCondition {
    TXLSCellsSource Range;
    TCriterion Criterion;
};

/// Ranges of one shape, each with the criterion that its cells have to meet. Only cells that hold something are
/// walked, so whole columns cost no more than their contents.
class TConditions {
public:
    /// The arguments from `first` up to `end` are pairs of a range and a criterion.
    TConditions(const TCall& call, int first, int end);

    const TXLSCellsSource& Shape() const { return FConditions[0].Range; }
    double Count() const;
    double Statistic(TStatistic statistic, const TXLSCellsSource& values) const;

private:
    const TCondition* Leader() const;
    void VisitMatches(const TCondition& leader, const std::function<void(int64_t)>& visitor) const;
    bool OthersMatch(int64_t position, const TCondition* known) const;

    std::vector<TCondition> FConditions;
};

TConditions::TConditions(const TCall& call, int first, int end) {
    Require((end - first) % 2 == 0, errValue);
    for (int i = first; i < end; i += 2) {
        FConditions.push_back({call.Cells(i), TCriterion(call[i + 1], call.Conventions())});
        Require(FConditions.back().Range.HasShapeOf(Shape()), errValue);
    }
    for (const TCondition& condition : FConditions)
        condition.Range.Anticipate();
}

double TConditions::Count() const {
    if (const TCondition* leader = Leader()) {
        double count = 0;
        VisitMatches(*leader, [&](int64_t) { ++count; });
        return count;
    }
    std::unordered_set<int64_t> failing;
    for (const TCondition& condition : FConditions) {
        condition.Range.Visit([&](int64_t position, const TValue& value) {
            if (!condition.Criterion.Matches(value))
                failing.insert(position);
            return true;
        });
    }
    return double(Shape().Size()) - double(failing.size());
}

double TConditions::Statistic(TStatistic statistic, const TXLSCellsSource& values) const {
    Require(values.HasShapeOf(Shape()), errValue);
    values.Anticipate();
    TPickedValues picked(statistic);
    if (const TCondition* leader = Leader()) {
        VisitMatches(*leader, [&](int64_t position) { picked.Add(values.At(position)); });
    } else {
        values.Visit([&](int64_t position, const TValue& value) {
            if (OthersMatch(position, nullptr))
                picked.Add(value);
            return true;
        });
    }
    return picked.Result();
}

// A condition that no empty cell meets; at best one that an index can answer.
const TCondition* TConditions::Leader() const {
    auto found = std::ranges::find_if(FConditions, [](const TCondition& c) { return !c.Criterion.Key().IsEmpty(); });
    if (found == FConditions.end())
        found = std::ranges::find_if(FConditions, [](const TCondition& c) { return !c.Criterion.Matches({}); });
    return found == FConditions.end() ? nullptr : &*found;
}

void TConditions::VisitMatches(const TCondition& leader, const std::function<void(int64_t)>& visitor) const {
    const auto test = [&](int64_t position, const TValue& value) {
        if (leader.Criterion.Matches(value) && OthersMatch(position, &leader))
            visitor(position);
        return true;
    };
    const TValue key = leader.Criterion.Key();
    if (const auto index = key.IsEmpty() ? nullptr : TRangeCaches::Index(leader.Range))
        index->VisitLike(key, test);
    else
        leader.Range.Visit(test);
}

bool TConditions::OthersMatch(int64_t position, const TCondition* known) const {
    return std::ranges::all_of(FConditions, [&](const TCondition& condition) {
        return &condition == known || condition.Criterion.Matches(condition.Range.At(position));
    });
}

// The range of the values is given by its first cell alone: it takes the shape of the range that is tested.
template <TStatistic Statistic> double DoIf(const TXLSCellsSource& range, const TCall& call) {
    const TConditions conditions(call, 0, 2);
    if (!call.Has(2))
        return conditions.Statistic(Statistic, range);
    const TXLSCellsSource values = call.Cells(2);
    const bool stretches = values.Value().IsArea();
    return conditions.Statistic(Statistic, stretches ? values.Part(0, 0, range.Width(), range.Height()) : values);
}

template <TStatistic Statistic> double DoIfs(const TXLSCellsSource& values, const TCall& call) {
    return TConditions(call, 1, call.Count()).Statistic(Statistic, values);
}

} // namespace

TRoutines ConditionalRoutines() {
    return {
        {"COUNTIF COUNTIFS", [](const TCall& call) { return TConditions(call, 0, call.Count()).Count(); }},
        {"SUMIF", DoIf<TStatistic::Total>},
        {"AVERAGEIF", DoIf<TStatistic::Average>},
        {"SUMIFS", DoIfs<TStatistic::Total>},
        {"AVERAGEIFS", DoIfs<TStatistic::Average>},
        {"MAXIFS", DoIfs<TStatistic::Max>},
        {"MINIFS", DoIfs<TStatistic::Min>},
    };
}
