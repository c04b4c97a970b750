#include "spreadsheet/formula/evaluation/DataTable.h"

#include "base/Limits.h"
#include "spreadsheet/formula/evaluation/Evaluator.h"

#include <QHash>

namespace {

/// Cells as they would be with other values in some of them. Formulas are calculated when they are read.
class TWhatIfReader : public TCellReader {
public:
    TWhatIfReader(TCellReader& actual, const TUserFunctionEvent& onUserFunction)
        : TCellReader(actual.Book()), FActual(actual), FOnUserFunction(onUserFunction) {}

    void Suppose(const TSheetArea& cell, const TValue& value) { FValues.insert(cell, value); }

    TValue Value(const TSheetArea& area) override {
        const TSheetArea cell = area.Part(0, 0);
        if (const auto known = FValues.constFind(cell); known != FValues.constEnd())
            return *known;
        const TValue actual = FActual.Value(cell);
        const std::optional<TFormulaCell> formula = FBook.Formula(cell);
        FSuspended = FActual.IsSuspended();
        if (FSuspended || !formula || formula->IsArray || FDepth == Limits::MaxNesting)
            return actual;
        // A formula that comes round to itself finds its actual value.
        Suppose(cell, actual);
        ++FDepth;
        const TValue value =
            TXLSFormulaEvaluator(*this, {cell.Sheet, cell.Col1, cell.Row1}, FOnUserFunction).Evaluate(formula->Ptgs);
        --FDepth;
        Suppose(cell, value);
        return value;
    }

    void Visit(const TSheetArea& area, const TCellVisitor& visitor) override {
        FActual.Visit(area, [&](int col, int row, const TValue&) {
            return visitor(col, row, Value(area.Part(col - area.Col1, row - area.Row1)));
        });
        FSuspended = FActual.IsSuspended();
    }

private:
    TCellReader& FActual;
    const TUserFunctionEvent& FOnUserFunction;
    QHash<TSheetArea, TValue> FValues;
    int FDepth = 0;
};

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
            results.At(col, row) = whatIf.Value(hasTwoInputs ? target.Part(-1, -1) : readsAbove ? beside : above);
        }
    }
    return results;
}
