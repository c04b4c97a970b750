#pragma once

#include "spreadsheet/model/CellRefs.h"
#include "spreadsheet/model/CellValue.h"

#include <memory>
#include <vector>

/// A record's value of one field: a shared item's number, or, where that is -1, the value itself.
struct TPivotRecordValue {
    int Shared = -1;
    TXLSCellValue Value;
};

/// A field of a pivot cache: its name, and the items that the records and the tables point to.
struct TPivotCacheFieldData {
    QString Name;
    std::vector<TXLSCellValue> Shared;
};

/// The data behind pivot tables, which several of them may share.
struct TPivotCacheData {
    std::vector<TPivotCacheFieldData> Fields;
    std::vector<std::vector<TPivotRecordValue>> Records;
};

/// How a pivot table shows one field of its cache.
struct TPivotFieldData {
    /// On the rows, the columns or the filters.
    bool OnAxis = false;
    /// The cache's items that the table lists, each shown or hidden.
    std::vector<std::pair<int, bool>> Items;
    /// The item that a filter field keeps, as a position among Items, or -1 for all.
    int Selected = -1;
};

/// What a pivot table summarises: a field, and how, by the names of the spreadsheet format ("sum", "count",
/// "average", "max", "min", "product", "countNums", "stdDev", "stdDevp", "var", "varp").
struct TPivotDataFieldData {
    QString Name;
    int Field = -1;
    QString Summary = QStringLiteral("sum");
};

/// A pivot table as a formula asks about it: where it lies, how it shows the fields of its cache, and what its data
/// fields summarise. Both file formats come to this.
struct TPivotTableData {
    TXLSCellArea Location{-1, -1, -1, -1};
    /// In the order of the cache's fields.
    std::vector<TPivotFieldData> Fields;
    std::vector<TPivotDataFieldData> DataFields;
    std::shared_ptr<const TPivotCacheData> Cache = std::make_shared<const TPivotCacheData>();
};
