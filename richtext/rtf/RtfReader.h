#pragma once

#include "base/Bytes.h"
#include "richtext/model/Model.h"

bool IsRtf(TBytes bytes);

/// Throws EFormatError when the bytes are not RTF. A file that ends early gives what it has.
TDocumentModel ReadRtf(TBytes bytes);
