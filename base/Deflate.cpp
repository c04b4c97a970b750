#include "base/Deflate.h"

#include "base/Errors.h"

#define ZLIB_CONST
#include <zlib.h>

namespace {

constexpr size_t MaxPiece = size_t(1) << 30; // zlib counts in 32 bits.

int WindowBits(TDeflateWrapper wrapper) {
    return wrapper == TDeflateWrapper::None   ? -MAX_WBITS
           : wrapper == TDeflateWrapper::Zlib ? MAX_WBITS
                                              : MAX_WBITS + 16;
}

void Feed(z_stream& stream, TBytes& input) {
    if (stream.avail_in > 0)
        return;
    const size_t count = std::min(input.size(), MaxPiece);
    stream.next_in = input.data();
    stream.avail_in = uInt(count);
    input = input.subspan(count);
}

} // namespace

TInflater::TInflater(TBytes input, TDeflateWrapper wrapper) : FStream(std::make_unique<z_stream>()), FInput(input) {
    if (inflateInit2(FStream.get(), WindowBits(wrapper)) != Z_OK)
        throw std::bad_alloc();
}

TInflater::~TInflater() {
    inflateEnd(FStream.get());
}

size_t TInflater::Read(std::span<uint8_t> out) {
    size_t done = 0;
    while (done < out.size() && !FEnded) {
        Feed(*FStream, FInput);
        FStream->next_out = out.data() + done;
        FStream->avail_out = uInt(std::min(out.size() - done, MaxPiece));
        const int status = inflate(FStream.get(), Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            throw EFormatError("ZLib decompress error");
        done = size_t(FStream->next_out - out.data());
        FEnded = status == Z_STREAM_END;
    }
    return done;
}

uint64_t TInflater::Produced() const {
    return FStream->total_out;
}

QByteArray Inflate(TBytes input, TDeflateWrapper wrapper, int64_t maxSize) {
    TInflater inflater(input, wrapper);
    QByteArray data;
    qsizetype done = 0;
    while (done == data.size()) {
        if (done > maxSize)
            throw EFormatError("The compressed data is too large.");
        data.resize(std::min<int64_t>(std::max<int64_t>(done * 2, int64_t(input.size()) + 4096), maxSize + 1));
        done += inflater.Read({reinterpret_cast<uint8_t*>(data.data()) + done, size_t(data.size() - done)});
    }
    data.truncate(done);
    return data;
}

QByteArray Deflate(TBytes input, TDeflateWrapper wrapper, int level) {
    z_stream stream = {};
    if (deflateInit2(&stream, std::clamp(level, -1, 9), Z_DEFLATED, WindowBits(wrapper), 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    const std::unique_ptr<z_stream, decltype(&deflateEnd)> ender(&stream, deflateEnd);
    QByteArray data;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        uint8_t buffer[32768];
        Feed(stream, input);
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        status = deflate(&stream, input.empty() ? Z_FINISH : Z_NO_FLUSH);
        data.append(reinterpret_cast<const char*>(buffer), stream.next_out - buffer);
    }
    return data;
}

uint32_t Crc32(TBytes bytes, uint32_t previous) {
    return bytes.empty() ? previous : uint32_t(crc32_z(previous, bytes.data(), bytes.size()));
}
