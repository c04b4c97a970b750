#include "image/core/bitmap/Adjustments.h"

#include "image/core/mask/Mask.h"

namespace {

constexpr int ColorChannels = 3;

/// Replaces each grey or colour sample by `change(sample, channel)`, where the channels count red, green, blue.
template <class TSample, class TChange> void ChangeSamples(TIEBitmap& bitmap, TChange change) {
    const int step = bitmap.ChannelCount();
    const bool isBlueFirst = sizeof(TSample) == 1 && step >= ColorChannels;
    const TIEMask* mask = bitmap.AdjustmentsMask.get();
    for (int y = 0; y < bitmap.Height(); ++y) {
        TSample* pixel = bitmap.ScanLine<TSample>(y);
        for (int x = 0; x < bitmap.Width(); ++x, pixel += step)
            if (!mask || mask->IsPointInside(x, y))
                for (int c = 0; c < std::min(step, ColorChannels); ++c)
                    pixel[c] = TSample(change(pixel[c], size_t(isBlueFirst ? ColorChannels - 1 - c : c)));
    }
}

/// Calls `work` with a sample of the bitmap's type, if its format can be stretched.
template <class TWork> void WithStretchableSample(const TIEBitmap& bitmap, TWork work) {
    const TIEPixelFormat format = bitmap.PixelFormat();
    if (format == ie8g || format == ie24RGB)
        work(uint8_t());
    else if (format == ie16g || format == ie48RGB)
        work(uint16_t());
    else if (format == ie32f)
        work(float());
}

void ChangeColors(TIEBitmap& bitmap, int contrast, const std::array<int, 4>& offsets) {
    if (contrast == 0 && offsets == std::array<int, 4>{})
        return;
    const double factor = contrast < 0 ? 1 - std::sqrt(-double(contrast)) / 10 : 1 + contrast / 10.0;
    if (bitmap.PixelFormat() == ie48RGB) {
        ChangeSamples<uint16_t>(bitmap, [&](double sample, size_t channel) {
            return std::clamp((sample + offsets[channel] - 32768) * factor + 32768, 0.0, 65535.0);
        });
    } else if (bitmap.PixelFormat() == ie24RGB || bitmap.PixelFormat() == ie32RGB) {
        const double fixedPointFactor = std::trunc(factor * 65536) / 65536;
        ChangeSamples<uint8_t>(bitmap, [&](double sample, size_t channel) {
            return std::clamp(std::trunc((sample + offsets[channel] - 128) * fixedPointFactor) + 128, 0.0, 255.0);
        });
    }
}

} // namespace

void StretchValues(TIEBitmap& bitmap) {
    const double range = bitmap.WhiteValue - bitmap.BlackValue;
    if (range == 0)
        return;
    WithStretchableSample(bitmap, [&]<class TSample>(TSample) {
        constexpr bool isWhole = std::is_integral_v<TSample>;
        constexpr double maximum = isWhole ? std::numeric_limits<TSample>::max() : 1;
        const double black = isWhole ? std::trunc(bitmap.BlackValue) : bitmap.BlackValue;
        ChangeSamples<TSample>(bitmap, [=](double sample, size_t) {
            const double share = (sample - black) / range;
            return share > 0 ? std::min(share, 1.0) * maximum : 0;
        });
    });
    bitmap.BlackValue = bitmap.WhiteValue = 0;
}

void FixContrast(TIEBitmap& bitmap) {
    ChangeColors(bitmap, std::exchange(bitmap.Contrast, 0), {});
}

void FixChannelOffset(TIEBitmap& bitmap) {
    ChangeColors(bitmap, 0, std::exchange(bitmap.ChannelOffset, {}));
}

void FixAdjustments(TIEBitmap& bitmap) {
    ChangeColors(bitmap, std::exchange(bitmap.Contrast, 0), std::exchange(bitmap.ChannelOffset, {}));
    StretchValues(bitmap);
}

bool HasPendingAdjustments(const TIEBitmap& bitmap) {
    return bitmap.WhiteValue != bitmap.BlackValue || bitmap.Contrast != 0 ||
           bitmap.ChannelOffset != std::array<int, 4>{};
}

void AutoCalcBWValues(TIEBitmap& bitmap) {
    WithStretchableSample(bitmap, [&]<class TSample>(TSample) {
        TSample least = std::numeric_limits<TSample>::max();
        TSample most = std::numeric_limits<TSample>::lowest();
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (const TSample sample :
                 std::span(bitmap.ScanLine<TSample>(y), size_t(bitmap.PackedRowLen()) / sizeof(TSample))) {
                least = std::min(least, sample);
                most = std::max(most, sample);
            }
        }
        bitmap.BlackValue = least;
        bitmap.WhiteValue = most;
    });
}
