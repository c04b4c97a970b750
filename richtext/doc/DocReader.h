#pragma once

#include "base/Bytes.h"
#include "richtext/model/Model.h"

bool IsDoc(TBytes bytes);

/// Reads a binary Word document or template. Of one from before Word 97 only the text is read. Throws EFormatError.
TDocumentModel ReadDoc(TBytes bytes);
