#pragma once

#include "base/Module.h"
#include "platform/archive/Archive.h"

/// Extracts a RAR archive that is not encrypted. See TDecompressArchive::ExtractAll.
/// Writes the tarball of a Debian package's files, decompressed, as data.tar in the folder.
LX_EXPORT void ExtractPackageData(const QString& package, const QString& member, const QString& folder,
                                  const TArchiveProgress& progress);
LX_EXPORT void ExtractRar(const TDecompressArchive& listed, const QString& folder, const TArchiveProgress& progress);
