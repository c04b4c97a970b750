#pragma once

#include "spreadsheet/biff/drawing/DrawingObjects.h"
#include "spreadsheet/biff/rules/AutoFilters.h"
#include "spreadsheet/biff/rules/ConditionalFormats.h"
#include "spreadsheet/biff/rules/DataValidations.h"

namespace Biff {

enum class THiddenState { Visible, Hidden, VeryHidden };
enum class TWorksheetType { Sheet, Excel4Macro };

/// What an .xls file says of a worksheet beyond what the workbook model takes.
struct TSheet {
    QString Name;
    int SheetIndex = 0; ///< Among all the sheets of the file; -1 for one that was added later.
    TWorksheetType WorksheetType = TWorksheetType::Sheet;
    THiddenState Hidden = THiddenState::Visible;
    uint8_t TabColor = 64;
    TXLSCellArea Dimension = {0, 0, 0, 0}; ///< As the file declares it.
    TRecordStorage Records{TRecordStorage::TKind::Sheet};
    TDataValidations Validations;
    std::vector<TConditionalFormat> ConditionalFormats;
    TAutoFilters Autofilters;
    TEscherDrawing EscherDrawing;
    TDrawingObjects DrawingObjects;
};

} // namespace Biff
