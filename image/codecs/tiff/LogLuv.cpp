#include "image/codecs/tiff/LogLuv.h"

#include "base/ByteReader.h"

#include <cmath>
#include <numbers>
#include <vector>

// G. W. Larson, "LogLuv encoding for full-gamut, high-dynamic range images" (1998): the base-2 logarithm of the
// luminance in 1/256 steps, and for colour the CIE u' and v' in steps of 1/410. Each row holds its bytes by
// significance, the highest first, each set coded in runs.

namespace {

constexpr double UvScale = 410;

double Luminance(uint32_t coded) {
    const uint32_t level = coded & 0x7FFF;
    if (level == 0 || coded & 0x8000)
        return 0;
    return std::exp(std::numbers::ln2 / 256 * (level + 0.5) - std::numbers::ln2 * 64);
}

/// As the usual readers show such pixels: the primaries of Rec. 709 and a gamma of 2.
uint8_t Shown(double light) {
    return light <= 0 ? 0 : light >= 1 ? 255 : uint8_t(256 * std::sqrt(light));
}

void StoreColor(uint32_t coded, uint8_t* rgb) {
    const double luminance = Luminance(coded >> 16);
    if (luminance <= 0) {
        std::fill_n(rgb, 3, 0);
        return;
    }
    const double u = ((coded >> 8 & 0xFF) + 0.5) / UvScale;
    const double v = ((coded & 0xFF) + 0.5) / UvScale;
    const double s = 1 / (6 * u - 16 * v + 12);
    const double x = 9 * u * s;
    const double y = 4 * v * s;
    const double X = x / y * luminance;
    const double Z = (1 - x - y) / y * luminance;
    rgb[0] = Shown(2.690 * X - 1.276 * luminance - 0.414 * Z);
    rgb[1] = Shown(-1.022 * X + 1.978 * luminance + 0.044 * Z);
    rgb[2] = Shown(0.061 * X - 0.224 * luminance + 1.163 * Z);
}

/// False where the data ends before the row does.
bool ReadRow(TByteReader& in, int bytesPerPixel, std::vector<uint32_t>& pixels) {
    std::ranges::fill(pixels, 0);
    for (int shift = 8 * (bytesPerPixel - 1); shift >= 0; shift -= 8) {
        for (size_t x = 0; x < pixels.size();) {
            if (in.Remaining() < 2)
                return false;
            const uint8_t count = in.U8();
            if (count >= 128) {
                const uint32_t value = uint32_t(in.U8()) << shift;
                for (int run = count - 126; run > 0 && x < pixels.size(); --run)
                    pixels[x++] |= value;
                continue;
            }
            for (int copied = 0; copied < count && x < pixels.size(); ++copied) {
                if (in.AtEnd())
                    return false;
                pixels[x++] |= uint32_t(in.U8()) << shift;
            }
        }
    }
    return true;
}

} // namespace

size_t DecodeLogLuminance(TBytes coded, bool isColor, int width, std::span<uint8_t> out) {
    const size_t rowSize = size_t(width) * (isColor ? 3 : 1);
    std::vector<uint32_t> pixels(static_cast<size_t>(width));
    TByteReader in(coded);
    size_t done = 0;
    for (; done + rowSize <= out.size() && ReadRow(in, isColor ? 4 : 2, pixels); done += rowSize) {
        uint8_t* row = out.data() + done;
        for (int x = 0; x < width; ++x) {
            if (isColor)
                StoreColor(pixels[x], row + 3 * x);
            else
                row[x] = Shown(Luminance(pixels[x]));
        }
    }
    return done;
}
