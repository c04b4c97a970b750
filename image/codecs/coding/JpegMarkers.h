#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"

#include <optional>

/// The marker segments of ITU-T T.81 annex B.
namespace Jpeg {

constexpr uint8_t MarkerPrefix = 0xFF;
constexpr uint8_t BaselineFrame = 0xC0;
constexpr uint8_t ExtendedFrame = 0xC1;
constexpr uint8_t LosslessFrame = 0xC3;
constexpr uint8_t HuffmanTables = 0xC4;
constexpr uint8_t FirstRestart = 0xD0;
constexpr uint8_t StartOfImage = 0xD8;
constexpr uint8_t EndOfImage = 0xD9;
constexpr uint8_t StartOfScan = 0xDA;
constexpr uint8_t QuantizationTables = 0xDB;
constexpr uint8_t NumberOfLines = 0xDC;
constexpr uint8_t RestartInterval = 0xDD;
constexpr uint8_t App0 = 0xE0;
constexpr uint8_t App1 = 0xE1;
constexpr uint8_t App2 = 0xE2;
constexpr uint8_t App13 = 0xED;
constexpr uint8_t App14 = 0xEE;
constexpr uint8_t App15 = 0xEF;
constexpr uint8_t Comment = 0xFE;
constexpr size_t MaxSegmentData = 65533;

struct TSegment {
    uint8_t Code;
    TBytes Data; ///< Without the length.
};

constexpr bool IsRestart(uint8_t code) {
    return code >= FirstRestart && code < StartOfImage;
}

constexpr bool IsFrame(uint8_t code) {
    return code >> 4 == BaselineFrame >> 4 && (code == BaselineFrame || code % 4 != 0);
}

/// The next marker that has a segment, passing over coded data. Nothing at the end of the image or of the bytes.
/// `in` is big-endian.
std::optional<TSegment> NextSegment(TByteReader& in);

/// Throws EError when the data is too long for a segment. `out` is big-endian.
void WriteSegment(TByteWriter& out, uint8_t code, TBytes data);

} // namespace Jpeg
