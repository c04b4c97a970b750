#include "image/codecs/psd/Psd.h"
#include "image/core/render/Render.h"

#include <QRect>

namespace {

QRect BoundsOf(const TPsdLayer& layer) {
    return {layer.PosX, layer.PosY, layer.Bitmap.Width(), layer.Bitmap.Height()};
}

TIEBitmap Masked(const TPsdLayer& layer, const TPsdLayer& mask) {
    TIEBitmap bitmap = layer.Bitmap;
    const QRect area = BoundsOf(layer) & BoundsOf(mask);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uint8_t* alphas = bitmap.AlphaChannel().ScanLine(y - layer.PosY);
        for (int x = area.left(); x <= area.right(); ++x) {
            uint8_t& alpha = alphas[x - layer.PosX];
            alpha = uint8_t(alpha * mask.Bitmap.GetPixels(x - mask.PosX, y - mask.PosY).r / 255);
        }
    }
    return bitmap;
}

} // namespace

TIEBitmap PSDComposeLayers(std::span<const TPsdLayer> layers, QSize size) {
    TIEBitmap merged(size.width(), size.height(), ie24RGB);
    merged.AllocateAlphaChannel();
    for (size_t i = 0; i < layers.size(); ++i) {
        const TPsdLayer& layer = layers[i];
        if (!layer.Visible || layer.IsMask)
            continue;
        const bool hasMask = i + 1 < layers.size() && layers[i + 1].IsMask;
        const TIEBitmap masked = hasMask ? Masked(layer, layers[i + 1]) : TIEBitmap();
        MergeWithAlpha(merged, hasMask ? masked : layer.Bitmap, {.Target = BoundsOf(layer), .Opacity = layer.Opacity});
    }
    return merged;
}
