#pragma once

#include "base/Errors.h"
#include "base/Module.h"
#include "platform/raster/Raster.h"

#include <QFloat16>

// Last, since it defines macros with everyday names.
#include <JXRGlue.h>
#undef min
#undef max

// The module runs in a child process that ends after one call, so it releases nothing.

/// The codec's alpha mode for colour together with alpha.
constexpr int WithAlpha = 2;

inline void Check(ERR status) {
    if (status < 0)
        throw EFormatError("The HD Photo image is damaged, or of a kind that is not supported.");
}

inline WMPStream* MemoryStream(const void* bytes, size_t size) {
    WMPStream* stream = nullptr;
    Check(CreateWS_Memory(&stream, const_cast<void*>(bytes), size));
    return stream;
}
