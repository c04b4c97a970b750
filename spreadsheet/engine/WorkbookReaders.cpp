#include "spreadsheet/engine/WorkbookReaders.h"

#include "base/Errors.h"
#include "spreadsheet/biff/BIFF5.h"

std::shared_ptr<Biff::TBIFF5> ReadXLS(TBytes file, TXc12Manager& manager, const TXLSReadOptions& options) {
    const auto book = std::make_shared<Biff::TBIFF5>(manager);
    book->SkipDrawing = options.SkipExcel97Drawing;
    book->LoadFromStream(file);
    return book;
}

// Office Open XML

void ReadXLSX(TBytes, TXc12Manager&, TXLSFormulaHandler&) {
    throw EFormatError("The file is not a workbook of a known format.");
}
