#pragma once

#include "spreadsheet/formula/evaluation/CellsSource.h"
#include "spreadsheet/formula/values/Conversions.h"

class TXLSFormulaEvaluator;

/// One call of a worksheet function. Arguments of the kinds that want one value have been reduced to one and
/// converted; the first that could not be has ended the call before it began.
class TCall {
public:
    TCall(TXLSFormulaEvaluator& evaluator, std::span<const TValue> arguments, bool inArray)
        : FEvaluator(evaluator), FArguments(arguments), FInArray(inArray) {}

    TXLSFormulaEvaluator& Evaluator() const { return FEvaluator; }
    TCellReader& Reader() const;
    const TFormulaBook& Book() const { return Reader().Book(); }
    const TTextConventions& Conventions() const { return Book().Conventions(); }
    const TSerialCalendar& Calendar() const { return Conventions().Calendar; }
    /// The call is a part of an array formula.
    bool InArray() const { return FInArray; }

    int Count() const { return int(FArguments.size()); }
    std::span<const TValue> Arguments(int first = 0) const { return FArguments.subspan(first); }
    const TValue& operator[](int index) const { return FArguments[index]; }

    /// The argument is neither left off the end nor left empty.
    bool Has(int index) const { return index < Count() && !FArguments[index].IsMissing(); }

    /// An argument that is left off or left empty is the given default.
    double Number(int index, double absent = 0) const { return Has(index) ? FArguments[index].Number() : absent; }
    int Integer(int index, int absent = 0) const;
    bool Boolean(int index, bool absent = false) const { return Has(index) ? FArguments[index].Boolean() : absent; }
    QString Text(int index) const { return Has(index) ? FArguments[index].Text() : QString(); }

    /// A whole argument as a rectangle. An error in its place ends the call.
    TXLSCellsSource Cells(int index) const;

    /// A number as a day of the workbook's calendar. One outside it ends the call with #NUM!.
    int Day(double serial) const;
    /// A "basis" argument, likewise.
    TDayCount Basis(int basis) const;

private:
    TXLSFormulaEvaluator& FEvaluator;
    std::span<const TValue> FArguments;
    bool FInArray;
};
