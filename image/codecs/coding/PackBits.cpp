#include "image/codecs/coding/PackBits.h"

#include <algorithm>

namespace {

constexpr uint8_t NoOperation = 128;
constexpr size_t MaxPacket = 128;
constexpr size_t MinRun = 3;

size_t RunLength(TBytes bytes) {
    size_t length = 1;
    while (length < std::min(bytes.size(), MaxPacket) && bytes[length] == bytes[0])
        ++length;
    return length;
}

} // namespace

size_t UnpackBits(TBytes packed, std::span<uint8_t> out) {
    size_t read = 0;
    size_t done = 0;
    while (done < out.size() && read + 1 < packed.size()) {
        const uint8_t control = packed[read++];
        if (control < NoOperation) {
            const size_t count = std::min({size_t(control) + 1, packed.size() - read, out.size() - done});
            std::copy_n(&packed[read], count, &out[done]);
            read += count;
            done += count;
        } else if (control > NoOperation) {
            const size_t count = std::min(size_t(257 - control), out.size() - done);
            std::fill_n(&out[done], count, packed[read++]);
            done += count;
        }
    }
    return done;
}

void PackBits(TBytes bytes, QByteArray& out) {
    while (!bytes.empty()) {
        size_t count = RunLength(bytes);
        if (count >= MinRun) {
            out.append(char(257 - count)).append(char(bytes[0]));
        } else {
            while (count < std::min(bytes.size(), MaxPacket) && RunLength(bytes.subspan(count)) < MinRun)
                ++count;
            out.append(char(count - 1)).append(reinterpret_cast<const char*>(bytes.data()), qsizetype(count));
        }
        bytes = bytes.subspan(count);
    }
}

QByteArray RunLengthEncoded(TBytes bytes) {
    QByteArray coded;
    PackBits(bytes, coded);
    return coded.append(char(NoOperation));
}
