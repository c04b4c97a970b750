#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/functions/Criterion.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/functions/Statistics.h"

#include <map>

namespace {

/// A table whose first row names its fields, and the criteria that pick records from it: a record has to meet all
/// those of any one row.
class TXLSFmlaDatabase {
public:
    TXLSFmlaDatabase(const TXLSCellsSource& table, const TXLSCellsSource& criteria, const TCall& call);

    /// The column of a field that is given by its name or its number; -1 when there is none.
    int Find(const TValue& field) const;

    /// Walks the values that the picked records have in a column, or, for -1, a 1 for each of those records.
    void SearchDb(int column, const std::function<void(const TValue&)>& visitor) const;

private:
    struct TXLSDbCondition {
        /// -1 under a heading that is no field: the criterion is then a formula, written for the first record.
        int Column = 0;
        TCriterion Criterion;
        TValue Cell;
    };

    int FindName(const TValue& name) const;
    bool ApplyCondition(int row) const;
    bool Holds(const TXLSDbCondition& condition, int row) const;

    const TXLSCellsSource& FTable;
    TXLSFormulaEvaluator& FEvaluator;
    const TTextConventions& FConventions;
    std::map<int, std::vector<TXLSDbCondition>> FConditionsByRow;
    bool FAcceptsAll = false;
};

TXLSFmlaDatabase::TXLSFmlaDatabase(const TXLSCellsSource& table, const TXLSCellsSource& criteria, const TCall& call)
    : FTable(table), FEvaluator(call.Evaluator()), FConventions(call.Conventions()) {
    Require(table.Height() > 1 && criteria.Height() > 1, errValue);
    table.Anticipate();
    // Setting up a search, and a condition with its criterion and cell, each cost about as much as this many elements
    // of an array; a search can be asked for each element of one.
    constexpr int64_t ElementsPerStep = 256;
    FEvaluator.Spend(ElementsPerStep);
    criteria.Visit([&](int64_t position, const TValue& value) {
        const int row = int(position / criteria.Width());
        const int col = int(position % criteria.Width());
        if (row > 0 && !value.IsEmpty()) {
            FEvaluator.Spend(ElementsPerStep);
            const int column = FindName(criteria.At(col, 0));
            FConditionsByRow[row].push_back({column,
                                             {value, FConventions, TCriterion::TBareText::Begins},
                                             column < 0 ? criteria.Part(col, row, 1, 1).Value() : TValue()});
        }
        return true;
    });
    FAcceptsAll = int(FConditionsByRow.size()) < criteria.Height() - 1;
}

int TXLSFmlaDatabase::Find(const TValue& field) const {
    if (Checked(field).IsText())
        return FindName(field);
    const double number = ValueAsFloat(field, FConventions).Number();
    return number >= 1 && number < FTable.Width() + 1 ? int(number) - 1 : -1;
}

int TXLSFmlaDatabase::FindName(const TValue& name) const {
    int column = -1;
    FTable.Part(0, 0, FTable.Width(), 1).Visit([&](int64_t position, const TValue& header) {
        if (!name.IsEmpty() && !name.IsError() &&
            CompareValues(ValueAsString(header, FConventions), ValueAsString(name, FConventions)) == 0)
            column = int(position);
        return column < 0;
    });
    return column;
}

void TXLSFmlaDatabase::SearchDb(int column, const std::function<void(const TValue&)>& visitor) const {
    const TXLSCellsSource cells = column < 0 ? FTable : FTable.Part(column, 0, 1, FTable.Height());
    int lastRow = 0;
    cells.Visit([&](int64_t position, const TValue& value) {
        const int row = int(position / cells.Width());
        if (std::exchange(lastRow, row) != row && ApplyCondition(row))
            visitor(column < 0 ? 1 : value);
        return true;
    });
}

bool TXLSFmlaDatabase::ApplyCondition(int row) const {
    const auto holds = [&](const TXLSDbCondition& c) { return Holds(c, row); };
    return FAcceptsAll || std::ranges::any_of(FConditionsByRow, [&](const auto& group) {
               return std::ranges::all_of(group.second, holds);
           });
}

bool TXLSFmlaDatabase::Holds(const TXLSDbCondition& condition, int row) const {
    if (condition.Column >= 0)
        return condition.Criterion.Matches(FTable.At(condition.Column, row));
    if (!condition.Cell.IsArea())
        return false;
    const TValue verdict = ValueAsBoolean(FEvaluator.EvaluateCopy(condition.Cell.Area(), row - 1), FConventions);
    return verdict.IsBoolean() && verdict.Boolean();
}

void Search(const TCall& call, bool needsField, const std::function<void(const TValue&)>& visitor) {
    const TXLSCellsSource table = call.Cells(0);
    const TXLSFmlaDatabase database(table, call.Cells(2), call);
    const int column = database.Find(call[1]);
    Require(column >= 0 || (!needsField && !call.Has(1)), errValue);
    database.SearchDb(column, visitor);
}

template <TStatistic Statistic> double DoDatabase(const TCall& call) {
    TPickedValues picked(Statistic);
    Search(call, Statistic != TStatistic::Count && Statistic != TStatistic::CountA,
           [&](const TValue& value) { picked.Add(value); });
    return picked.Result();
}

TValue DoDGet(const TCall& call) {
    std::optional<TValue> found;
    Search(call, true, [&](const TValue& value) { found = found ? errNum : value; });
    return found.value_or(errValue);
}

} // namespace

TRoutines DatabaseRoutines() {
    using enum TStatistic;
    return {
        {"DAVERAGE", DoDatabase<Average>}, {"DCOUNT", DoDatabase<Count>},   {"DCOUNTA", DoDatabase<CountA>},
        {"DMAX", DoDatabase<Max>},         {"DMIN", DoDatabase<Min>},       {"DPRODUCT", DoDatabase<Product>},
        {"DSTDEV", DoDatabase<StDev>},     {"DSTDEVP", DoDatabase<StDevP>}, {"DSUM", DoDatabase<Total>},
        {"DVAR", DoDatabase<Var>},         {"DVARP", DoDatabase<VarP>},     {"DGET", DoDGet},
    };
}
