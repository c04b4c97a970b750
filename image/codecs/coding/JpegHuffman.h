#pragma once

#include "base/ByteReader.h"
#include "image/codecs/coding/BitStreams.h"

#include <array>
#include <vector>

// What the JPEG processes that are decoded here have in common.

/// Rows top first, the components of a pixel side by side.
struct TJpegSamples {
    int Width = 0;
    int Height = 0;
    int Components = 0;
    int Precision = 0;
    std::vector<uint16_t> Samples;
};

namespace Jpeg {

[[noreturn]] void ThrowDamaged();

/// T.81 F.2.2.1: a signed number of `size` bits.
inline int ReadSigned(THighFirstReader& in, int size) {
    const int value = int(in.Read(size));
    return size == 0 || value >> (size - 1) ? value : value - (1 << size) + 1;
}

/// Symbols, looked up by the next 16 bits.
class THuffmanTable {
public:
    bool IsDefined() const { return !FEntries.empty(); }

    /// Reads the counts of the codes, and their symbols.
    void Read(TByteReader& in);

    uint8_t ReadSymbol(THighFirstReader& in) const {
        const auto [symbol, length] = FEntries[in.Peek(MaxCodeLength)];
        if (length == 0)
            ThrowDamaged();
        in.Skip(length);
        return symbol;
    }

    /// A symbol that is the size of a number, and that number.
    int ReadDifference(THighFirstReader& in) const {
        const int size = ReadSymbol(in);
        if (size > MaxDifferenceSize)
            ThrowDamaged();
        return size == MaxDifferenceSize ? 1 << (size - 1) : ReadSigned(in, size);
    }

private:
    static constexpr int MaxCodeLength = 16;
    static constexpr int MaxDifferenceSize = 16;

    struct TEntry {
        uint8_t Symbol = 0;
        uint8_t Length = 0;
    };

    std::vector<TEntry> FEntries;
};

/// The coded data up to the next marker, without its stuffed zeros. A restart marker is consumed too.
std::vector<uint8_t> ReadInterval(TByteReader& in);

} // namespace Jpeg
