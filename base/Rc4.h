#pragma once

#include "base/Bytes.h"

#include <array>
#include <numeric>

/// The RC4 stream cipher, for formats that prescribe it. Enciphering and deciphering are the same.
class TRc4 {
public:
    explicit TRc4(TBytes key) {
        std::iota(FState.begin(), FState.end(), 0);
        uint8_t j = 0;
        for (size_t i = 0; i < FState.size(); ++i) {
            j += FState[i] + key[i % key.size()];
            std::swap(FState[i], FState[j]);
        }
    }

    uint8_t Next() {
        FJ += FState[++FI];
        std::swap(FState[FI], FState[FJ]);
        return FState[uint8_t(FState[FI] + FState[FJ])];
    }

    void Apply(std::span<uint8_t> bytes) {
        for (uint8_t& byte : bytes)
            byte ^= Next();
    }

private:
    std::array<uint8_t, 256> FState;
    uint8_t FI = 0;
    uint8_t FJ = 0;
};
