#include "spreadsheet/engine/WorkbookReaders.h"

#include "spreadsheet/biff/BIFF5.h"
#include "spreadsheet/xlsx/ReadXLSX.h"

std::shared_ptr<Biff::TBIFF5> NewXLS(TXc12Manager& manager) {
    const auto book = std::make_shared<Biff::TBIFF5>(manager);
    book->Version = xvExcel97;
    return book;
}

std::shared_ptr<Biff::TBIFF5> ReadXLS(TBytes file, TXc12Manager& manager, const TXLSReadOptions& options) {
    const auto book = NewXLS(manager);
    book->SkipDrawing = options.SkipExcel97Drawing;
    book->LoadFromStream(file);
    return book;
}

void ReadXLSX(TBytes file, TXc12Manager& manager, TXLSFormulaHandler& formulas) {
    TXLSReadXLSX(manager, formulas).LoadFromStream(file);
}
