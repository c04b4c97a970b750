#pragma once

#include "image/core/Bitmap.h"

// For code that moves pixels about without looking at them, written once for every format.

template <class TPixel> struct TWholePixels {
    static TPixel Get(const uint8_t* row, int x) { return reinterpret_cast<const TPixel*>(row)[x]; }
    static void Set(uint8_t* row, int x, TPixel pixel) { reinterpret_cast<TPixel*>(row)[x] = pixel; }
};

struct TBitPixels {
    static bool Get(const uint8_t* row, int x) { return GetBit(row, x); }
    static void Set(uint8_t* row, int x, bool pixel) { SetBit(row, x, pixel); }
};

/// Calls `work` with an object whose Get and Set fit the size of the bitmap's pixels.
template <class TWork> void WithPixelAccess(const TIEBitmap& bitmap, TWork work) {
    switch (bitmap.BitCount()) {
    case 1:
        return work(TBitPixels());
    case 8:
        return work(TWholePixels<uint8_t>());
    case 16:
        return work(TWholePixels<std::array<uint8_t, 2>>());
    case 24:
        return work(TWholePixels<std::array<uint8_t, 3>>());
    case 32:
        return work(TWholePixels<std::array<uint8_t, 4>>());
    case 48:
        return work(TWholePixels<std::array<uint8_t, 6>>());
    }
}
