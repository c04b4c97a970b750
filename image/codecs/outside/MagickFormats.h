#pragma once

#include "image/core/Codec.h"

/// A format that ImageMagick, or the SVG renderer, adds to the built-in ones.
struct TMagickFormat {
    TIOFileType FileType;
    const char* FullName;
    const char* Extensions;
    TIEReadImageStream Read;   ///< Null where it cannot be read.
    TIEWriteImageStream Write; ///< Null where it cannot be written.
    TIETryImageStream Probe;
    TIEOpenPages OpenPages = nullptr; ///< For formats in which reaching a page means passing the ones before it.
};

/// Listing them loads no library.
std::vector<TMagickFormat> MagickFormats();
