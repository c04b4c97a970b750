#pragma once

#include "image/core/metadata/FormatOptions.h"

#include <tuple>

/// Whether a number from outside names a value of one of the parameters' enumerations. Codecs index tables by them.
template <class TEnum> constexpr bool IsOrdinalOf(int ordinal) {
    constexpr std::tuple lastValues{
        ioJPEG_YCbCrK,  ioJPEG_FLOAT,      ioJPEG_NONE,       ioJPEG_EIGHTH,      ioTIFF_UNKNOWN, ioTIFF_CIELAB,
        ioLittleEndian, ioGIF_RestorePrev, ioJ2000_YCbCr,     ioJ2000_Resolution, ioPCX_RLE,      ioBMP_BMOS2V2,
        ioBMP_RLE,      ioPNG_FILTER_ALL,  iedrSetBlackWhite, iedcMPEG,           ioPS_JPEG,      ioPDF_LZW,
        coBGR,          plPlanar,          dfTextHex};
    return ordinal >= 0 && ordinal <= int(std::get<TEnum>(lastValues));
}
