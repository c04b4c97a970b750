#include "image/core/mask/MaskCopy.h"

#include "image/core/bitmap/PixelAccess.h"

namespace {

/// Calls `work(strength, position in dest, position in source)` for each pixel of the box that both images have.
template <class TWork>
void ForEachInBox(const TIEMask& mask, const TIEBitmap& dest, const TIEBitmap& source, bool destOnlyMask,
                  bool sourceOnlyMask, TWork work) {
    const QPoint destOrigin = destOnlyMask ? mask.Box().topLeft() : QPoint();
    const QPoint sourceOrigin = sourceOnlyMask ? mask.Box().topLeft() : QPoint();
    const QRect area = mask.Box() & QRect(destOrigin, QSize(dest.Width(), dest.Height())) &
                       QRect(sourceOrigin, QSize(source.Width(), source.Height()));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            work(mask.GetPixel(x, y), QPoint(x, y) - destOrigin, QPoint(x, y) - sourceOrigin);
}

void BlendBytes(uint8_t* under, const uint8_t* over, int count, int strength) {
    for (int i = 0; i < count; ++i)
        under[i] = BlendSample(under[i], over[i], strength);
}

} // namespace

void CopyIEBitmap(const TIEMask& mask, TIEBitmap& dest, const TIEBitmap& source, bool destOnlyMask, bool sourceOnlyMask,
                  bool useAlphaChannel) {
    if (dest.PixelFormat() != source.PixelFormat())
        return;
    const bool blends = mask.BitsPerPixel() == 8 && (source.PixelFormat() == ie24RGB || source.PixelFormat() == ie8g);
    const int size = source.BitCount() / 8;
    WithPixelAccess(source, [&](auto access) {
        ForEachInBox(mask, dest, source, destOnlyMask, sourceOnlyMask, [&](uint8_t strength, QPoint to, QPoint from) {
            if (blends)
                BlendBytes(dest.ScanLine(to.y()) + int64_t(to.x()) * size,
                           source.ScanLine(from.y()) + int64_t(from.x()) * size, size, strength);
            else if (strength != 0)
                access.Set(dest.ScanLine(to.y()), to.x(), access.Get(source.ScanLine(from.y()), from.x()));
        });
    });
    if (!useAlphaChannel || !(dest.HasAlphaChannel() || source.HasAlphaChannel()))
        return;
    ForEachInBox(mask, dest, source, destOnlyMask, sourceOnlyMask, [&](uint8_t strength, QPoint to, QPoint from) {
        dest.SetAlpha(to.x(), to.y(), std::min(strength, source.GetAlpha(from.x(), from.y())));
    });
}

TIEBitmap CopyWithMask1(const TIEBitmap& source, const TIEMask& mask, std::optional<TRGB> background) {
    if (mask.IsEmpty() || source.IsEmpty())
        return {};
    const QRect& box = mask.Box();
    TIEBitmap part(source, {box.x(), box.y(), box.width(), box.height()});
    if (background)
        part.Fill(part.FillValueOf(*background));
    CopyIEBitmap(mask, part, source, true, false, true);
    return part;
}

void CopyWithMask2(const TIEBitmap& part, TIEBitmap& dest, const TIEMask& mask) {
    CopyIEBitmap(mask, dest, part, false, true, false);
    if (part.HasAlphaChannel() && !mask.IsEmpty())
        CopyIEBitmap(mask, dest.AlphaChannel(), *part.AlphaChannelOpt(), false, true, false);
}
