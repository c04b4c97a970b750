#pragma once

#include "base/Bytes.h"

#include <memory>

namespace Biff {
class TBIFF5;
}
class TXc12Manager;
class TXLSFormulaHandler;

struct TXLSReadOptions {
    bool SkipExcel97Drawing = false;
};

/// The .xls side of a new workbook that has no sheet yet.
std::shared_ptr<Biff::TBIFF5> NewXLS(TXc12Manager& manager);

// Each of these fills an empty model, which has no sheet yet, or throws. The bytes last only for the call.

/// Returns what the file holds beyond the model.
std::shared_ptr<Biff::TBIFF5> ReadXLS(TBytes file, TXc12Manager& manager, const TXLSReadOptions& options);

void ReadXLSX(TBytes file, TXc12Manager& manager, TXLSFormulaHandler& formulas);
