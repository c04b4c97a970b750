#include "image/codecs/psd/PsdFormat.h"

namespace Psd {
namespace {

template <class TSample> void ChangeRow(TSample* samples, int channels, TBytes alphas, TMatte change) {
    constexpr int White = std::numeric_limits<TSample>::max();
    for (const int alpha : alphas) {
        for (TSample& sample : std::span(std::exchange(samples, samples + channels), alpha == 255 ? 0 : channels)) {
            const int ink = White - sample;
            const int changed = change == TMatte::Add ? (ink * alpha + 127) / 255
                                : alpha               ? (ink * 255 + alpha / 2) / alpha
                                                      : 0;
            sample = TSample(White - std::min(changed, White));
        }
    }
}

} // namespace

void ChangeMatte(TIEBitmap& bitmap, TMatte change) {
    if (!bitmap.HasAlphaChannel() || bitmap.PixelFormat() == ieCIELab)
        return;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const TBytes alphas(bitmap.AlphaChannel().ScanLine(y), bitmap.Width());
        if (bitmap.BitCount() == 16 * bitmap.ChannelCount())
            ChangeRow(bitmap.ScanLine<uint16_t>(y), bitmap.ChannelCount(), alphas, change);
        else
            ChangeRow(bitmap.ScanLine(y), bitmap.ChannelCount(), alphas, change);
    }
}

} // namespace Psd
