#pragma once

#include "base/Bytes.h"
#include "base/Errors.h"

// The two dialects of LZW. A decoder fills `out` unless the data ends first, returns the count of bytes that it
// produced, and throws EDamagedLzw on a code that cannot occur.

/// A code that cannot occur. What the codes before it stand for is in the output, and good but for the string of the
/// last one, which the damage may have reached too: `Decoded` counts the bytes before that string.
class EDamagedLzw : public EFormatError {
public:
    explicit EDamagedLzw(size_t decoded) : EFormatError("The LZW data is damaged."), Decoded(decoded) {}

    size_t Decoded;
};

/// TIFF 6.0 section 13, which is also PDF's LZWDecode.
size_t TIFFLZWDecompress(TBytes coded, std::span<uint8_t> out);
QByteArray TIFFLZWCompress(TBytes bytes);

/// GIF89a appendix F. `coded` is the content of the sub-blocks, joined; `rootBits` the minimum code size.
size_t GIFLZWDecompress(TBytes coded, int rootBits, std::span<uint8_t> out);
QByteArray GIFLZWCompress(TBytes indices, int rootBits);
