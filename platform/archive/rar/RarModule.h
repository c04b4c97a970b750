#pragma once

#include "base/Module.h"
#include "platform/archive/Archive.h"

/// Extracts a RAR archive that is not encrypted. See TDecompressArchive::ExtractAll.
LX_EXPORT void ExtractRar(const TDecompressArchive& listed, const QString& folder, const TArchiveProgress& progress);
