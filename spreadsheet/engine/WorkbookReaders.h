#pragma once

#include "base/Bytes.h"

class TXc12Manager;
class TXLSFormulaHandler;

struct TXLSReadOptions {
    bool ReadVBA = false;
    bool SkipExcel97Drawing = false;
};

// Each of these fills an empty model, which has no sheet yet, or throws. The bytes last only for the call.

void ReadXLS(TBytes file, TXc12Manager& manager, TXLSFormulaHandler& formulas, const TXLSReadOptions& options);
void ReadXLSX(TBytes file, TXc12Manager& manager, TXLSFormulaHandler& formulas);
