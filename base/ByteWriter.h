#pragma once

#include "base/Bytes.h"
#include "base/Errors.h"

#include <QtEndian>
#include <bit>
#include <utility>

/// Builds binary data in memory. Offsets and sizes that are known only later are patched in.
class TByteWriter {
public:
    explicit TByteWriter(TByteOrder order = TByteOrder::Little) : FOrder(order) {}

    uint64_t Size() const { return uint64_t(FData.size()); }
    const QByteArray& Data() const { return FData; }
    QByteArray Take() { return std::exchange(FData, {}); }
    void Reserve(uint64_t size) { FData.reserve(qsizetype(size)); }
    TByteOrder Order() const { return FOrder; }
    void SetOrder(TByteOrder order) { FOrder = order; }

    TByteWriter& U8(uint8_t value) { return Write(value); }
    TByteWriter& U16(uint16_t value) { return Write(value); }
    TByteWriter& U32(uint32_t value) { return Write(value); }
    TByteWriter& U64(uint64_t value) { return Write(value); }
    TByteWriter& I16(int16_t value) { return Write(value); }
    TByteWriter& I32(int32_t value) { return Write(value); }
    TByteWriter& F32(float value) { return U32(std::bit_cast<uint32_t>(value)); }
    TByteWriter& F64(double value) { return U64(std::bit_cast<uint64_t>(value)); }

    TByteWriter& Bytes(TBytes bytes) { return Text(AsText(bytes)); }
    TByteWriter& Bytes(const QByteArray& bytes) { return Bytes(AsBytes(bytes)); }

    TByteWriter& Text(std::string_view text) {
        FData.append(text.data(), qsizetype(text.size()));
        return *this;
    }

    TByteWriter& Utf16(QStringView text) {
        for (const QChar unit : text)
            U16(unit.unicode());
        return *this;
    }

    TByteWriter& Fill(uint64_t count, uint8_t value = 0) {
        FData.append(qsizetype(count), char(value));
        return *this;
    }

    /// Pads to a multiple of `boundary` bytes.
    TByteWriter& Align(uint64_t boundary, uint8_t value = 0) {
        return Fill((boundary - Size() % boundary) % boundary, value);
    }

    void PatchU8(uint64_t offset, uint8_t value) { Patch(offset, value); }
    void PatchU16(uint64_t offset, uint16_t value) { Patch(offset, value); }
    void PatchU32(uint64_t offset, uint32_t value) { Patch(offset, value); }
    void PatchU64(uint64_t offset, uint64_t value) { Patch(offset, value); }

private:
    template <class T> T Ordered(T value) const {
        return FOrder == TByteOrder::Little ? qToLittleEndian(value) : qToBigEndian(value);
    }

    template <class T> TByteWriter& Write(T value) {
        const T ordered = Ordered(value);
        FData.append(reinterpret_cast<const char*>(&ordered), sizeof ordered);
        return *this;
    }

    template <class T> void Patch(uint64_t offset, T value) {
        if (offset > Size() || sizeof value > Size() - offset)
            throw EError("A value was patched in beyond the written data.");
        qToUnaligned(Ordered(value), FData.data() + offset);
    }

    QByteArray FData;
    TByteOrder FOrder;
};
