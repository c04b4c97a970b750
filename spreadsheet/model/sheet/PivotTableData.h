#pragma once

#include "spreadsheet/model/CellRefs.h"
#include "spreadsheet/model/CellValue.h"

#include <vector>

/// One field of a pivot table, as the table and its cache describe it.
struct TPivotFieldData {
    QString Name;
    /// On the rows, the columns or the filters.
    bool OnAxis = false;
    /// The cache's items that the table lists, each shown or hidden.
    std::vector<std::pair<int, bool>> Items;
    /// The item that a filter field keeps, as a position among Items, or -1 for all.
    int Selected = -1;
    /// The cache's items of the field, to which the records and Items point.
    std::vector<TXLSCellValue> Shared;
};

/// What a pivot table summarises: a field, and how, by the names of the spreadsheet format ("sum", "count",
/// "average", "max", "min", "product", "countNums", "stdDev", "stdDevp", "var", "varp").
struct TPivotDataFieldData {
    QString Name;
    int Field = -1;
    QString Summary = QStringLiteral("sum");
};

/// A record's value of one field: a shared item's number, or, where that is -1, the value itself.
struct TPivotRecordValue {
    int Shared = -1;
    TXLSCellValue Value;
};

/// A pivot table as a formula asks about it: where it lies, its fields and data fields, and its cache's records.
/// Both file formats come to this.
struct TPivotTableData {
    TXLSCellArea Location{-1, -1, -1, -1};
    std::vector<TPivotFieldData> Fields;
    std::vector<TPivotDataFieldData> DataFields;
    std::vector<std::vector<TPivotRecordValue>> Records;
};
