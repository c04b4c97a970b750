#pragma once

#include "image/codecs/coding/JpegHuffman.h"

/// Decodes the lossless, Huffman-coded process of ITU-T T.81 annex H. Throws EFormatError.
TJpegSamples DecodeLosslessJPEG(TBytes coded);
