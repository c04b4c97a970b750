#pragma once

#include "spreadsheet/formula/evaluation/UserFunction.h"

/// The values of a data table: the formulas along its edges, calculated as if its input cells held the values along
/// its other edges. Throws ECellError.
TValue EvaluateDataTable(const TPtg& table, const TSheetArea& target, TCellReader& reader,
                         const TUserFunctionEvent& onUserFunction);
