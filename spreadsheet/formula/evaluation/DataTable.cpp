#include "spreadsheet/formula/evaluation/DataTable.h"

#include "spreadsheet/formula/evaluation/Evaluator.h"

#include <QHash>
#include <QSet>

namespace {

/// Cells as they would be with other values in some of them. The formulas that a result needs are calculated afresh.
class TWhatIfReader : public TCellReader {
public:
    TWhatIfReader(TCellReader& actual, const TUserFunctionEvent& onUserFunction)
        : TCellReader(actual.Book()), FActual(actual), FOnUserFunction(onUserFunction) {}

    void Suppose(const TSheetArea& cell, const TValue& value) { FValues.insert(cell, value); }
    TValue Calculate(const TSheetArea& cell);

    TValue Value(const TSheetArea& area) override;
    void Visit(const TSheetArea& area, const TCellVisitor& visitor) override;

private:
    TCellReader& FActual;
    const TUserFunctionEvent& FOnUserFunction;
    QHash<TSheetArea, TValue> FValues;
    /// The formulas to calculate, the last first; and those that have been begun.
    TSheetAreas FNeeded;
    QSet<TSheetArea> FBegun;
};

TValue TWhatIfReader::Calculate(const TSheetArea& cell) {
    Value(cell);
    while (!FNeeded.empty() && !FActual.IsSuspended()) {
        const TSheetArea next = FNeeded.back();
        if (FValues.contains(next)) {
            FNeeded.pop_back();
            continue;
        }
        FBegun.insert(next);
        FSuspended = false;
        TXLSFormulaEvaluator evaluator(*this, {next.Sheet, next.Col1, next.Row1}, FOnUserFunction);
        const TValue value = evaluator.Evaluate(FBook.Formula(next)->Ptgs);
        if (!FSuspended)
            Suppose(next, value);
    }
    return Value(cell);
}

TValue TWhatIfReader::Value(const TSheetArea& area) {
    const TSheetArea cell = area.Part(0, 0);
    if (const auto known = FValues.constFind(cell); known != FValues.constEnd())
        return *known;
    const TValue actual = FActual.Value(cell);
    const std::optional<TFormulaCell> formula = FBook.Formula(cell);
    // A formula that comes round to itself finds its actual value.
    const bool isNeeded = formula && !formula->IsArray && !FBegun.contains(cell);
    if (isNeeded)
        FNeeded.push_back(cell);
    FSuspended |= isNeeded || FActual.IsSuspended();
    return actual;
}

void TWhatIfReader::Visit(const TSheetArea& area, const TCellVisitor& visitor) {
    FActual.Visit(area, [&](int col, int row, const TValue&) {
        const TValue value = Value(area.Part(col - area.Col1, row - area.Row1));
        return FSuspended || visitor(col, row, value);
    });
    FSuspended |= FActual.IsSuspended();
}

} // namespace

TValue EvaluateDataTable(const TPtg& table, const TSheetArea& target, TCellReader& reader,
                         const TUserFunctionEvent& onUserFunction) {
    using namespace DataTableFlag;
    const bool hasTwoInputs = table.Index & TwoInputs;
    const bool readsAbove = hasTwoInputs || (table.Index & RowInput);
    const bool isLost = table.Index & (hasTwoInputs ? FirstLost | SecondLost : FirstLost);
    Require(!isLost && target.Col1 > 0 && target.Row1 > 0, errRef);
    const auto input = [&](const TPtgCell& cell) { return TSheetArea::OfCell(target.Sheet, cell.Col, cell.Row); };
    TXLSArrayItem results(target.Width(), target.Height());
    for (int row = 0; row < target.Height() && !reader.IsSuspended(); ++row) {
        for (int col = 0; col < target.Width(); ++col) {
            const TSheetArea above = target.Part(col, -1);
            const TSheetArea beside = target.Part(-1, row);
            TWhatIfReader whatIf(reader, onUserFunction);
            whatIf.Suppose(input(table.Ref.First), reader.Value(readsAbove ? above : beside));
            if (hasTwoInputs)
                whatIf.Suppose(input(table.Ref.Last), reader.Value(beside));
            results.At(col, row) = whatIf.Calculate(hasTwoInputs ? target.Part(-1, -1) : readsAbove ? beside : above);
        }
    }
    return results;
}
