#pragma once

#include "base/CompoundFile.h"

/// A module of a document's macro project.
struct TVBAProjectItem {
    QString ModuleName;
    QString ModuleID;    ///< The name of its stream.
    uint32_t Offset = 0; ///< Of its compressed source in that stream.
    QString Body;
};

/// The modules in the storage "Macros" ([MS-OVBA]). Throws EFormatError.
std::vector<TVBAProjectItem> ReadVbaModules(const TCompoundFile& file, const TCompoundEntry& macros);

/// [MS-OVBA] 2.4.1. Throws EFormatError.
QByteArray DecompressVba(TBytes container);
