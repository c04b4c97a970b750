#include "image/codecs/coding/BitStreams.h"

#include <algorithm>

void UnpackSamples(TBytes packed, int bits, std::span<uint8_t> samples) {
    if (bits == 8 && packed.size() >= samples.size()) {
        std::copy_n(packed.data(), samples.size(), samples.data());
        return;
    }
    THighFirstReader in(packed);
    for (uint8_t& sample : samples)
        sample = uint8_t(in.Read(bits));
}

void PackSamples(TBytes samples, int bits, QByteArray& out) {
    if (bits == 8) {
        out.append(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size()));
        return;
    }
    THighFirstWriter writer;
    for (const uint8_t sample : samples)
        writer.Write(sample & ((1u << bits) - 1), bits);
    out.append(writer.Finish());
}

QByteArray WithReversedBits(TBytes bytes) {
    QByteArray reversed = ToByteArray(bytes);
    for (char& byte : reversed) {
        unsigned value = uint8_t(byte);
        value = (value & 0xF0) >> 4 | (value & 0x0F) << 4;
        value = (value & 0xCC) >> 2 | (value & 0x33) << 2;
        byte = char((value & 0xAA) >> 1 | (value & 0x55) << 1);
    }
    return reversed;
}

void InvertBytes(std::span<uint8_t> bytes) {
    for (uint8_t& byte : bytes)
        byte = uint8_t(~byte);
}
