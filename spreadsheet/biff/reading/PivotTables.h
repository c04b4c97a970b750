#pragma once

#include "spreadsheet/biff/reading/ReadContext.h"

namespace Biff {

/// Gathers the pivot tables of a BIFF8 workbook ([MS-XLS]): the views that its sheets hold, with their fields,
/// items, data items and page fields, and then the caches in the storage "_SX_DB_CUR", one stream each, whose
/// records they summarise.
class TPivotTableReader {
public:
    explicit TPivotTableReader(const TReadContext& context) : FContext(context) {}

    /// Takes a record of the globals (`sheet` -1) or of a sheet's view of a pivot table. False for any other.
    bool Read(const TRecord& record, int sheet);

    /// Reads the caches that the views draw on and gives each sheet its pivot tables. A view whose cache is missing
    /// or damaged is left out.
    void Finish();

private:
    struct TView {
        int Sheet = -1;
        int Cache = -1;
        TPivotTableData Table;
    };

    TPivotFieldData* LastField();

    const TReadContext& FContext;
    /// Each cache's stream, in the order that the views count them.
    std::vector<int> FStreams;
    std::vector<TView> FViews;
};

} // namespace Biff
