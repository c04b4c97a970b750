#pragma once

#include "base/Bytes.h"

/// Decodes rows of SGI's logarithmic luminance coding, LogL (16 bits a pixel) or LogLuv (32 bits), into 8-bit grey
/// or RGB samples, as far as `out` reaches. Returns the bytes of the whole rows that the data held.
size_t DecodeLogLuminance(TBytes coded, bool isColor, int width, std::span<uint8_t> out);
