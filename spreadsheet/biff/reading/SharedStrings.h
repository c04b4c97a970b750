#pragma once

#include "spreadsheet/biff/reading/ReadContext.h"

namespace Biff {

/// Adds the entries of an SST record to the model's strings, under the same numbers. Throws EFormatError.
void ReadSharedStrings(const TReadContext& context, TContinuedRecord in);

} // namespace Biff
