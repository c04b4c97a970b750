#pragma once

#include "spreadsheet/biff/reading/ReadContext.h"

namespace Biff {

/// Reads a setting of the workbook as a whole, in whichever substream it stands. False for a record of another kind.
bool ReadBookSetting(const TReadContext& context, const TRecord& record);

/// The file counts its tabs with the charts among them. `sheets` has the model's position for each.
void RenumberTabs(TXc12BookView& view, const std::vector<int>& sheets);

} // namespace Biff
