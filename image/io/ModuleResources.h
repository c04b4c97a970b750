#pragma once

#include "base/Bytes.h"

#include <QString>
#include <vector>

/// A type or a name that is a number reads "INTRESOURCE:" and that number.
struct TModuleResource {
    QString Name;
    TBytes Data; ///< In the first language that the module has it in.
};

struct TModuleResourceType {
    QString Name;
    std::vector<TModuleResource> Resources;
};

QString IntResourceName(uint32_t id);

/// The resources of a Windows program or library, as views into `module`. Throws EFormatError.
std::vector<TModuleResourceType> ReadModuleResources(TBytes module);
