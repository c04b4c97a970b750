#include "spreadsheet/engine/WorkbookReaders.h"

#include "base/Errors.h"

void ReadXLS(TBytes, TXc12Manager&, TXLSFormulaHandler&, const TXLSReadOptions&) {
    throw EFormatError("The file is not a workbook of a known format.");
}

// Office Open XML

void ReadXLSX(TBytes, TXc12Manager&, TXLSFormulaHandler&) {
    throw EFormatError("The file is not a workbook of a known format.");
}
