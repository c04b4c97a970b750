#pragma once

#include "image/core/Bitmap.h"
#include "image/core/Settings.h"

#include <ostream>
#include <vector>

using TLevels = std::vector<std::vector<int>>;

inline void PrintTo(TRGB color, std::ostream* out) {
    *out << "RGB(" << int(color.r) << ", " << int(color.g) << ", " << int(color.b) << ")";
}

inline TIEBitmap GrayImage(const TLevels& rows) {
    TIEBitmap bitmap(std::ssize(rows[0]), std::ssize(rows), ie8g);
    for (int y = 0; y < bitmap.Height(); ++y)
        std::ranges::copy(rows[size_t(y)], bitmap.ScanLine(y));
    return bitmap;
}

inline TIEBitmap SolidImage(int width, int height, TRGB color) {
    TIEBitmap bitmap(width, height, ie24RGB);
    bitmap.Fill(TRGBToColor(color));
    return bitmap;
}

/// Smooth, and with a colour of its own for every pixel up to 256 x 256.
inline TIEBitmap GradientImage(int width, int height) {
    TIEBitmap bitmap(width, height, ie24RGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixels(x, y,
                             PackRGB(uint8_t(x * 255 / width), uint8_t(y * 255 / height),
                                     uint8_t((x + y) * 255 / (width + height))));
    return bitmap;
}

/// The red of every pixel.
inline TLevels Levels(const TIEBitmap& bitmap) {
    TLevels rows(size_t(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            rows[size_t(y)].push_back(bitmap.GetPixels(x, y).r);
    return rows;
}

/// The mean difference of the samples of two images of one size.
inline double MeanDifference(const TIEBitmap& first, const TIEBitmap& second) {
    double sum = 0;
    for (int y = 0; y < first.Height(); ++y) {
        for (int x = 0; x < first.Width(); ++x) {
            const TRGB a = first.GetPixels(x, y);
            const TRGB b = second.GetPixels(x, y);
            sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    }
    return sum / first.Width() / first.Height() / 3;
}

/// Puts the global image settings back when it ends.
class TSettingsGuard {
public:
    ~TSettingsGuard() { GetGlobalImageSettings() = FSaved; }
    TIEDavadOvGlobalSettings* operator->() { return &GetGlobalImageSettings(); }

private:
    TIEDavadOvGlobalSettings FSaved = GetGlobalImageSettings();
};
