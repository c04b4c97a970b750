#include "image/codecs/wmf/EmfPlayer.h"

namespace EmfPlay {

QRegion TEmfPlayer::ReadRegion(TByteReader in) const {
    // The header of 32 bytes gives the count of rectangles at 8.
    const uint32_t count = in.At(8).U32();
    in.Seek(32);
    in.Require(count, 16);
    std::vector<QRegion> pieces;
    for (uint32_t i = 0; i < count; ++i) {
        const QRectF box = Box(in);
        if (box.width() > 0 && box.height() > 0)
            pieces.emplace_back(FDevice.mapRect(box).intersected(FEverywhere).toAlignedRect());
    }
    // Joined in pairs, since a region of many pieces grows one at a time in quadratic time.
    for (size_t step = 1; step < pieces.size(); step *= 2)
        for (size_t i = 0; i + step < pieces.size(); i += 2 * step)
            pieces[i] |= pieces[i + step];
    return pieces.empty() ? QRegion() : pieces.front();
}

void TEmfPlayer::Clip(const QRegion& region, uint32_t mode) {
    const QRegion now = FState.Clip.value_or(QRegion(FEverywhere));
    QRegion changed;
    switch (mode) {
    case And:
        changed = now & region;
        break;
    case Or:
        changed = now | region;
        break;
    case Xor:
        changed = now ^ region;
        break;
    case Diff:
        changed = now - region;
        break;
    default:
        changed = region;
        break;
    }
    changed &= FEverywhere;
    if (changed == QRegion(FEverywhere))
        FState.Clip.reset();
    else
        FState.Clip = changed;
}

QRegion TEmfPlayer::RegionOf(const QRectF& logical) const {
    const QTransform& mapping = *FState.Mapping;
    if (mapping.m12() == 0 && mapping.m21() == 0)
        return QRegion(mapping.mapRect(logical.normalized()).intersected(QRectF(FEverywhere)).toAlignedRect());
    int64_t rows = 0;
    return RegionOf(mapping.map(QPolygonF(logical.normalized())), false, rows);
}

QRegion TEmfPlayer::RegionOf(QPolygonF pixels, bool byWinding, int64_t& rows) const {
    const QRectF everywhere(FEverywhere);
    if (!everywhere.contains(pixels.boundingRect()))
        pixels = pixels.intersected(QPolygonF(everywhere));
    // Cutting a figure of no area leaves it as it was, however far it reaches.
    const QRectF bounds = pixels.boundingRect();
    const QRect box = bounds.intersected(everywhere).toAlignedRect();
    constexpr int64_t MaxTracedRows = 1 << 14;
    rows += box.height();
    if (rows > MaxTracedRows || !everywhere.adjusted(-1, -1, 1, 1).contains(bounds))
        return QRegion(box);
    return QRegion(pixels.toPolygon(), byWinding ? Qt::WindingFill : Qt::OddEvenFill);
}

QRegion TEmfPlayer::RegionOf(const QPainterPath& pixels) const {
    QRegion region;
    int64_t rows = 0;
    for (const QPolygonF& polygon : pixels.toSubpathPolygons()) {
        const QRegion piece = RegionOf(polygon, FState.FillsByWinding, rows);
        region = FState.FillsByWinding ? region | piece : region ^ piece;
    }
    return region;
}

} // namespace EmfPlay
