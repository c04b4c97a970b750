#pragma once

#include "base/Bytes.h"

// The LZW coders can be replaced, for one image by its parameters or for all by the global settings. A decoder fills
// `out` unless the data ends first, and returns the count of bytes that it produced. Several threads may call a
// TIFF coder at once, each for a strip of its own.

using TTIFFLZWDecompFunc = size_t (*)(TBytes coded, std::span<uint8_t> out);
using TTIFFLZWCompFunc = QByteArray (*)(TBytes bytes);
using TGIFLZWDecompFunc = size_t (*)(TBytes coded, int rootBits, std::span<uint8_t> out);
using TGIFLZWCompFunc = QByteArray (*)(TBytes indices, int rootBits);
