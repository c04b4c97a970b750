#pragma once

#include "base/Module.h"
#include "platform/pdf/PdfDocument.h"

/// See OpenPdfDocument. The caller owns the result.
LX_EXPORT IPdfDocument* OpenPopplerDocument(const QString& filePath, const QString& password);
