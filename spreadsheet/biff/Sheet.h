#pragma once

#include "spreadsheet/biff/chart/ChartObjects.h"
#include "spreadsheet/biff/drawing/DrawingObjects.h"
#include "spreadsheet/biff/rules/AutoFilters.h"
#include "spreadsheet/biff/rules/ConditionalFormats.h"
#include "spreadsheet/biff/rules/DataValidations.h"

namespace Biff {

enum class THiddenState { hsVisible, hsHidden, hsVeryHidden };
using enum THiddenState;

enum class TWorksheetType { wtSheet, wtExcel4Macro };
using enum TWorksheetType;

/// What an .xls file says of a worksheet beyond what the workbook model takes.
struct TSheet {
    QString Name;
    int SheetIndex = 0; ///< Among all the sheets of the file; -1 for one that was added later.
    TWorksheetType WorksheetType = wtSheet;
    THiddenState Hidden = hsVisible;
    uint8_t TabColor = 64;
    TXLSCellArea Dimension = {0, 0, 0, 0}; ///< As the file declares it.
    TRecordStorage Records{TRecordStorage::TKind::Sheet};
    TDataValidations Validations;
    std::vector<TConditionalFormat> ConditionalFormats;
    TAutoFilters Autofilters;
    TEscherDrawing EscherDrawing;
    TDrawingObjects DrawingObjects;
    TControlObjects ControlObjects;
    std::vector<TDrwChart> Charts;

    /// Files a top-level shape in the list of its kind, if there is one. Throws EFormatError for a malformed chart.
    void AddFromFile(TShape& shape);

    /// Empties the lists and the drawing.
    void ClearDrawing(TMSOPictures& group);
};

} // namespace Biff
