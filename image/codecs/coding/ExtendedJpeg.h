#pragma once

#include "image/codecs/coding/JpegHuffman.h"

// The sequential DCT process of ITU-T T.81 with 12 bits a sample, which the JPEG library is not built for. Medical
// images use it, and only for greys.

bool IsExtendedJPEG(TBytes coded);

/// Throws EFormatError.
TJpegSamples DecodeExtendedJPEG(TBytes coded);
