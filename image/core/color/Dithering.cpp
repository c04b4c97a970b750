#include "image/core/color/Dithering.h"

#include "image/core/Settings.h"
#include "image/core/bitmap/PixelConversion.h"

namespace {

constexpr int MiddleGray = 128;

/// Indexed by column, then row.
constexpr uint8_t OrderedMatrix[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

/// Asks `isWhite(x, y, level)` for every pixel, in reading order.
template <class TDecide> void Decide(const TIEBitmap& source, TIEBitmap& dest, TDecide isWhite) {
    const TGrayWeights gray;
    TRgbRows rows(source);
    for (int y = 0; y < source.Height(); ++y) {
        const TRGB* row = rows[y];
        uint8_t* bits = dest.ScanLine(y);
        for (int x = 0; x < source.Width(); ++x)
            SetBit(bits, x, isWhite(x, y, gray(row[x])));
    }
}

int MeanLevel(const TIEBitmap& source) {
    const TGrayWeights gray;
    TRgbRows rows(source);
    int64_t sum = 0;
    for (int y = 0; y < source.Height(); ++y)
        for (const TRGB color : std::span(rows[y], size_t(source.Width())))
            sum += gray(color);
    return int(sum / (int64_t(source.Width()) * source.Height()));
}

/// Floyd and Steinberg's error diffusion. Errors are kept in sixteenths, with a spare cell at either end.
void Diffuse(const TIEBitmap& source, TIEBitmap& dest) {
    std::vector<int> errors(size_t(source.Width()) + 2);
    std::vector<int> below(errors.size());
    Decide(source, dest, [&](int x, int, int level) {
        if (x == 0) {
            errors.swap(below);
            std::ranges::fill(below, 0);
        }
        const size_t cell = size_t(x) + 1;
        const int wanted = level + errors[cell] / 16;
        const bool isWhite = wanted >= MiddleGray;
        const int error = wanted - (isWhite ? 255 : 0);
        errors[cell + 1] += 7 * error;
        below[cell - 1] += 3 * error;
        below[cell] += 5 * error;
        below[cell + 1] += error;
        return isWhite;
    });
}

} // namespace

void ReduceToOneBit(const TIEBitmap& source, TIEBitmap& dest, TIEDitherMethod method) {
    if (method == ieDithering) {
        Diffuse(source, dest);
    } else if (method == ieOrdered) {
        Decide(source, dest, [](int x, int y, int level) { return OrderedMatrix[x % 8][y % 8] < level / 4; });
    } else {
        const int threshold = std::max(MeanLevel(source), 1);
        Decide(source, dest, [=](int, int, int level) { return level >= threshold; });
    }
}
