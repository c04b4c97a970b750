#pragma once

#include "spreadsheet/biff/records/RecordStream.h"
#include "spreadsheet/model/sheet/Hyperlinks.h"

namespace Biff {

/// Reads an HLINK record, with the HLINKTOOLTIP record that may follow it. Throws EFormatError.
TXc12Hyperlink ReadHyperlink(TByteReader in, const std::optional<TRecord>& tooltip);

} // namespace Biff
