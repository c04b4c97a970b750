#pragma once

#include "spreadsheet/formula/maths/Calendar.h"
#include "spreadsheet/model/sheet/PivotTableData.h"

#include <QByteArray>

/// Reads a pivot table from its definition and its cache's definition and records (ECMA-376 part 1, 18.10). What
/// is damaged is left out.
TPivotTableData ReadPivotTableParts(const QByteArray& table, const QByteArray& cacheDefinition,
                                    const QByteArray& cacheRecords, const TSerialCalendar& calendar);
