#pragma once

#include "base/Bytes.h"

#include <vector>

/// The samples of a lossless JPEG image: rows top first, the components of a pixel side by side.
struct TLosslessJpegImage {
    int Width = 0;
    int Height = 0;
    int Components = 0;
    int Precision = 0;
    std::vector<uint16_t> Samples;
};

/// Decodes the lossless, Huffman-coded process of ITU-T T.81 annex H. Throws EFormatError.
TLosslessJpegImage DecodeLosslessJPEG(TBytes coded);
