#include "image/codecs/coding/Lzw.h"

#include "base/Errors.h"
#include "image/codecs/coding/BitStreams.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int MaxCodeBits = 12;
constexpr uint32_t TableSize = 1 << MaxCodeBits;
constexpr size_t CopyChunk = 16;

/// What sets the dialects apart, beside the order of their bits.
struct TDialect {
    int RootBits;
    uint32_t EarlyChange; ///< TIFF widens its codes one entry before they need it.

    uint32_t ClearCode() const { return 1u << RootBits; }
    uint32_t EndCode() const { return ClearCode() + 1; }
    uint32_t FirstFreeCode() const { return ClearCode() + 2; }
};

/// Every string but the roots has already been written once, so the table points into the output.
struct TString {
    const uint8_t* Start;
    size_t Length;
};

constexpr auto Roots = [] {
    std::array<uint8_t, TableSize / 2 + CopyChunk> roots{};
    for (size_t i = 0; i < roots.size(); ++i)
        roots[i] = uint8_t(i);
    return roots;
}();

/// Copies in whole chunks where there is room. The newest string ends with the first byte of its own copy.
inline uint8_t* Append(TString string, uint8_t* out, uint8_t* end) {
    if (string.Length + CopyChunk > size_t(end - out)) [[unlikely]] {
        for (size_t i = 0; i < string.Length && out < end; ++i)
            *out++ = string.Start[i];
        return out;
    }
    size_t done = 0;
    do {
        uint8_t chunk[CopyChunk];
        std::memcpy(chunk, string.Start + done, CopyChunk);
        std::memcpy(out + done, chunk, CopyChunk);
        done += CopyChunk;
    } while (done < string.Length);
    out[string.Length - 1] = string.Start[string.Length - 1];
    return out + string.Length;
}

/// Kept out of the decoding loop.
[[noreturn, gnu::cold, gnu::noinline]] void ThrowDamaged(size_t decoded) {
    throw EDamagedLzw(decoded);
}

template <TBitOrder Order> size_t Decode(TBytes coded, const TDialect dialect, std::span<uint8_t> output) {
    std::array<TString, TableSize> table;
    for (uint32_t root = 0; root < dialect.ClearCode(); ++root)
        table[root] = {&Roots[root], 1};
    TBitReader<Order> in(coded);
    uint8_t* out = output.data();
    uint8_t* const end = out + output.size();
    int width = dialect.RootBits + 1;
    uint32_t nextCode = dialect.FirstFreeCode();
    const uint8_t* previous = nullptr;
    while (out < end) {
        const uint32_t code = in.Read(width);
        if (code == dialect.EndCode() || in.Overran()) [[unlikely]]
            break;
        if (code == dialect.ClearCode()) [[unlikely]] {
            width = dialect.RootBits + 1;
            nextCode = dialect.FirstFreeCode();
            previous = nullptr;
            continue;
        }
        // A writer may go on with a full table and clear it later, or never.
        if (previous && nextCode < TableSize) [[likely]] {
            table[nextCode++] = {previous, size_t(out - previous) + 1};
            if (nextCode + dialect.EarlyChange >= 1u << width && width < MaxCodeBits) [[unlikely]]
                ++width;
        }
        if (code >= nextCode) [[unlikely]]
            ThrowDamaged(size_t((previous ? previous : out) - output.data()));
        previous = out;
        out = Append(table[code], out, end);
    }
    return size_t(out - output.data());
}

/// The encoder's strings: a hash from (prefix code, next byte) to the code.
class TStringCodes {
public:
    static constexpr uint32_t Empty = 0;

    void Clear() { std::ranges::fill(FSlots, Empty); }

    /// The slot that holds `key << MaxCodeBits | code`, or the empty one where it belongs.
    uint32_t& Slot(uint32_t key) {
        uint32_t index = key * 0x9E3779B1u >> (32 - SlotBits);
        while (FSlots[index] != Empty && FSlots[index] >> MaxCodeBits != key)
            index = (index + 1) % (1u << SlotBits);
        return FSlots[index];
    }

private:
    static constexpr int SlotBits = MaxCodeBits + 2;

    std::vector<uint32_t> FSlots = std::vector<uint32_t>(1 << SlotBits, Empty);
};

template <TBitOrder Order> QByteArray Encode(TBytes bytes, const TDialect dialect) {
    const uint32_t lastCode = TableSize - 1 - 2 * dialect.EarlyChange;
    TBitWriter<Order> out;
    TStringCodes strings;
    int width = dialect.RootBits + 1;
    uint32_t nextCode = dialect.FirstFreeCode();
    const auto writeString = [&](uint32_t code) {
        out.Write(code, width);
        if (nextCode + dialect.EarlyChange >= 1u << width && width < MaxCodeBits)
            ++width;
    };
    out.Write(dialect.ClearCode(), width);
    if (!bytes.empty()) {
        uint32_t prefix = bytes.front();
        for (const uint8_t byte : bytes.subspan(1)) {
            const uint32_t key = prefix << 8 | byte;
            uint32_t& slot = strings.Slot(key);
            if (slot != TStringCodes::Empty) {
                prefix = slot % TableSize;
                continue;
            }
            writeString(prefix);
            prefix = byte;
            slot = key << MaxCodeBits | nextCode;
            if (nextCode++ == lastCode) {
                out.Write(dialect.ClearCode(), width);
                strings.Clear();
                width = dialect.RootBits + 1;
                nextCode = dialect.FirstFreeCode();
            }
        }
        writeString(prefix);
    }
    out.Write(dialect.EndCode(), width);
    return out.Finish();
}

constexpr TDialect Tiff = {8, 1};

} // namespace

size_t TIFFLZWDecompress(TBytes coded, std::span<uint8_t> out) {
    // Writers from before TIFF 6.0 packed their codes as GIF does. The leading clear code gives them away.
    if (coded.size() >= 2 && coded[0] == 0 && (coded[1] & 1))
        return GIFLZWDecompress(coded, Tiff.RootBits, out);
    return Decode<TBitOrder::HighFirst>(coded, Tiff, out);
}

QByteArray TIFFLZWCompress(TBytes bytes) {
    return Encode<TBitOrder::HighFirst>(bytes, Tiff);
}

size_t GIFLZWDecompress(TBytes coded, int rootBits, std::span<uint8_t> out) {
    // The format asks for at least 2, but writers of one-pixel images, such as tracking pixels, store 1.
    if (rootBits < 1 || rootBits >= MaxCodeBits)
        throw EFormatError("The LZW data has an invalid code size.");
    return Decode<TBitOrder::LowFirst>(coded, {rootBits, 0}, out);
}

QByteArray GIFLZWCompress(TBytes indices, int rootBits) {
    return Encode<TBitOrder::LowFirst>(indices, {rootBits, 0});
}
