#pragma once

#include "spreadsheet/biff/reading/ReadContext.h"

namespace Biff {

/// Reads a sheet's columns, merged cells, links, views, print settings or protection. False for any other record.
bool ReadSheetSetting(const TReadContext& context, const TRecord& record, TXc12DataWorksheet& model, TSheet& sheet);

/// Keeps the first of equal areas.
void RemoveRepeatedAreas(std::vector<TXLSCellArea>& areas);

} // namespace Biff
