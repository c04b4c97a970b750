#pragma once

#include <cstdint>
#include <string_view>

/// The constants of [MS-CFB] that the reader and the writer share.
namespace Cfb {

constexpr std::string_view Signature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr uint32_t DifatSector = 0xFFFFFFFC;
constexpr uint32_t FatSector = 0xFFFFFFFD;
constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t None = 0xFFFFFFFF;
constexpr uint32_t HeaderDifatCount = 109;
constexpr uint32_t EntrySize = 128;
constexpr uint32_t MiniSectorSize = 64;
constexpr uint32_t MiniStreamCutoff = 4096;

enum class TEntryType : uint8_t { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

} // namespace Cfb
