#pragma once

#include "base/Bytes.h"

// The two dialects of LZW. A decoder fills `out` unless the data ends first, returns the count of bytes that it
// produced, and throws EFormatError on a code that cannot occur.

/// TIFF 6.0 section 13, which is also PDF's LZWDecode.
size_t TIFFLZWDecompress(TBytes coded, std::span<uint8_t> out);
QByteArray TIFFLZWCompress(TBytes bytes);

/// GIF89a appendix F. `coded` is the content of the sub-blocks, joined; `rootBits` the minimum code size.
size_t GIFLZWDecompress(TBytes coded, int rootBits, std::span<uint8_t> out);
QByteArray GIFLZWCompress(TBytes indices, int rootBits);
