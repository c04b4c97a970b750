#pragma once

#include "base/Bytes.h"
#include "base/Errors.h"

#include <QtEndian>
#include <bit>

/// A cursor over bytes from a file. Anything that would pass the end throws EFormatError.
class TByteReader {
public:
    TByteReader() = default;
    explicit TByteReader(TBytes data, TByteOrder order = TByteOrder::Little) : FData(data), FOrder(order) {}

    TBytes Data() const { return FData; }
    uint64_t Size() const { return FData.size(); }
    uint64_t Position() const { return FPosition; }
    uint64_t Remaining() const { return FData.size() - FPosition; }
    bool AtEnd() const { return FPosition == FData.size(); }
    TByteOrder Order() const { return FOrder; }
    void SetOrder(TByteOrder order) { FOrder = order; }

    void Seek(uint64_t position) {
        if (position > FData.size())
            ThrowTruncated();
        FPosition = position;
    }

    void Skip(uint64_t count) { Bytes(count); }

    /// Checks that `count` items of `itemSize` bytes can still follow. Call it before allocating for a count.
    void Require(uint64_t count, uint64_t itemSize = 1) const {
        if (itemSize != 0 && count > Remaining() / itemSize)
            ThrowTruncated();
    }

    TBytes Bytes(uint64_t count) {
        if (count > Remaining()) [[unlikely]]
            ThrowTruncated();
        const TBytes bytes(FData.data() + FPosition, count);
        FPosition += count;
        return bytes;
    }

    TBytes Rest() { return Bytes(Remaining()); }

    /// Consumes `count` bytes and returns a reader confined to them.
    TByteReader Sub(uint64_t count) { return TByteReader(Bytes(count), FOrder); }

    /// A reader confined to a range counted from the start of the data. The cursor stays.
    TByteReader Slice(uint64_t offset, uint64_t count) const { return At(offset).Sub(count); }

    /// A copy of this reader at another position.
    TByteReader At(uint64_t position) const {
        TByteReader copy = *this;
        copy.Seek(position);
        return copy;
    }

    uint8_t PeekU8() const { return TByteReader(*this).U8(); }
    uint8_t U8() { return Bytes(1)[0]; }
    uint16_t U16() { return Read<uint16_t>(); }
    uint32_t U32() { return Read<uint32_t>(); }
    uint64_t U64() { return Read<uint64_t>(); }
    int8_t I8() { return int8_t(U8()); }
    int16_t I16() { return int16_t(U16()); }
    int32_t I32() { return int32_t(U32()); }
    int64_t I64() { return int64_t(U64()); }
    float F32() { return std::bit_cast<float>(U32()); }
    double F64() { return std::bit_cast<double>(U64()); }

    template <class TEnum> TEnum Enum8() { return TEnum(U8()); }
    template <class TEnum> TEnum Enum16() { return TEnum(U16()); }

    /// `units` UTF-16 code units in the reader's byte order.
    QString Utf16(uint64_t units);

    /// The bytes before the next NUL, which is consumed too.
    TBytes UntilNul();

private:
    template <class T> T Read() {
        const uint8_t* bytes = Bytes(sizeof(T)).data();
        return FOrder == TByteOrder::Little ? qFromLittleEndian<T>(bytes) : qFromBigEndian<T>(bytes);
    }

    [[noreturn]] static void ThrowTruncated();

    TBytes FData;
    uint64_t FPosition = 0;
    TByteOrder FOrder = TByteOrder::Little;
};
