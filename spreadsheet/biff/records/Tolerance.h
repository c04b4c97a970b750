#pragma once

#include "base/Errors.h"
#include "base/Log.h"

namespace Biff {

/// Reads something that the workbook can do without. If it is damaged, it alone is lost, and the result is false.
template <class TRead> bool ReadIfSound(TRead&& read) {
    try {
        read();
        return true;
    } catch (const EFormatError& error) {
        qCDebug(Log) << "Left out of the workbook:" << error.what();
        return false;
    }
}

} // namespace Biff
