#pragma once

#include "base/Bytes.h"

class TXc12Manager;
class TXLSFormulaHandler;

/// Reads an .xlsx or .xlsm package into an empty workbook model.
///
/// Damage to the workbook part, the styles, the shared strings or a sheet throws EFormatError. Damage to any other
/// part costs only that part, with a warning. The model keeps nothing that points into the package.
class TXLSReadXLSX {
public:
    TXLSReadXLSX(TXc12Manager& manager, const TXLSFormulaHandler& formulas) : FManager(manager), FFormulas(formulas) {}

    void LoadFromStream(TBytes archive);

private:
    TXc12Manager& FManager;
    const TXLSFormulaHandler& FFormulas;
};
