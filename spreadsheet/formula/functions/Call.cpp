#include "spreadsheet/formula/functions/Call.h"

#include "base/Rounding.h"
#include "spreadsheet/formula/evaluation/Evaluator.h"

TCellReader& TCall::Reader() const {
    return FEvaluator.Reader();
}

int TCall::Integer(int index, int absent) const {
    // Halving the range lets callers add two of them.
    return std::clamp(Round(std::trunc(Number(index, absent))), INT_MIN / 2, INT_MAX / 2);
}

TXLSCellsSource TCall::Cells(int index) const {
    TXLSCellsSource source(FArguments[index], Reader());
    Checked(source.Value());
    return source;
}

int TCall::Day(double serial) const {
    Require(Calendar().Contains(serial));
    return int(serial);
}

TDayCount TCall::Basis(int basis) const {
    Require(basis >= 0 && basis <= int(TDayCount::European30_360));
    return TDayCount(basis);
}
