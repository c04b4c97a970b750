#pragma once

#include "base/Bytes.h"
#include "base/Limits.h"

#include <memory>

struct z_stream_s;

/// What surrounds deflate data.
enum class TDeflateWrapper { None, Zlib, Gzip };

/// Inflates data piece by piece.
class TInflater {
public:
    TInflater(TBytes input, TDeflateWrapper wrapper);
    ~TInflater();

    /// Fills `out`, unless the data ends first, and returns the count. Damaged or cut data throws EFormatError.
    size_t Read(std::span<uint8_t> out);

    /// The bytes that all calls have written, including those that a call wrote before it threw.
    uint64_t Produced() const;

private:
    std::unique_ptr<z_stream_s> FStream;
    TBytes FInput;
    bool FEnded = false;
};

/// Throws EFormatError when the data is damaged or inflates to more than `maxSize` bytes.
QByteArray Inflate(TBytes input, TDeflateWrapper wrapper, int64_t maxSize = Limits::MaxInflatedSize);

QByteArray Deflate(TBytes input, TDeflateWrapper wrapper, int level = 6);

uint32_t Crc32(TBytes bytes, uint32_t previous = 0);
