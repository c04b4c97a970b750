#pragma once

#include "base/Bytes.h"

#include <QtEndian>
#include <cstring>

/// Which end of a byte holds its first bit.
enum class TBitOrder { HighFirst, LowFirst };

/// Reads codes of up to 32 bits. Bits beyond the end read as zero; `Overran` tells that some were consumed.
template <TBitOrder Order> class TBitReader {
public:
    explicit TBitReader(TBytes data) : FData(data) {}

    uint32_t Peek(int count) const {
        const uint64_t window = Window();
        if constexpr (Order == TBitOrder::HighFirst)
            return uint32_t((qFromBigEndian(window) << (FPosition & 7)) >> 1 >> (63 - count));
        else
            return uint32_t((qFromLittleEndian(window) >> (FPosition & 7)) & ((uint64_t(1) << count) - 1));
    }

    void Skip(int count) { FPosition += count; }

    uint32_t Read(int count) {
        const uint32_t value = Peek(count);
        Skip(count);
        return value;
    }

    void AlignToByte() { FPosition = (FPosition + 7) & ~uint64_t(7); }
    bool AtEnd() const { return FPosition >= FData.size() * 8; }
    bool Overran() const { return FPosition > FData.size() * 8; }

private:
    uint64_t Window() const {
        const uint64_t offset = FPosition >> 3;
        if (offset + sizeof(uint64_t) <= FData.size()) [[likely]]
            return qFromUnaligned<uint64_t>(FData.data() + offset);
        uint64_t tail = 0;
        if (offset < FData.size())
            std::memcpy(&tail, FData.data() + offset, FData.size() - offset);
        return tail;
    }

    TBytes FData;
    uint64_t FPosition = 0;
};

/// Packs codes of up to 32 bits into bytes.
template <TBitOrder Order> class TBitWriter {
public:
    void Write(uint32_t code, int count) {
        if constexpr (Order == TBitOrder::HighFirst) {
            FPending = FPending << count | code;
            for (FCount += count; FCount >= 8; FCount -= 8)
                FData.append(char(FPending >> (FCount - 8)));
        } else {
            FPending |= uint64_t(code) << FCount;
            for (FCount += count; FCount >= 8; FCount -= 8, FPending >>= 8)
                FData.append(char(FPending));
        }
    }

    /// Pads with zero bits.
    void AlignToByte() { Write(0, (8 - FCount) % 8); }

    QByteArray Finish() {
        AlignToByte();
        return std::move(FData);
    }

private:
    QByteArray FData;
    uint64_t FPending = 0;
    int FCount = 0;
};

using THighFirstReader = TBitReader<TBitOrder::HighFirst>;
using THighFirstWriter = TBitWriter<TBitOrder::HighFirst>;

/// The bytes that `count` samples of `bits` bits fill.
constexpr uint64_t PackedSize(uint64_t count, int bits) {
    return (count * bits + 7) / 8;
}

/// Spreads samples of up to 8 bits, packed from the high bit down, over one byte each.
void UnpackSamples(TBytes packed, int bits, std::span<uint8_t> samples);

/// The reverse: appends the low `bits` bits of each sample, padded to a whole byte.
void PackSamples(TBytes samples, int bits, QByteArray& out);

/// A copy in which every byte has its bits in the opposite order.
QByteArray WithReversedBits(TBytes bytes);

void InvertBytes(std::span<uint8_t> bytes);
