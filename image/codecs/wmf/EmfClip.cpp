#include "image/codecs/wmf/EmfPlayer.h"

namespace EmfPlay {

using namespace EmfRecord;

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
    FState.Clip = Combined(FState.Clip, region, mode, FEverywhere);
}

QRegion TEmfPlayer::RegionOf(const QRectF& logical) const {
    const QTransform& mapping = *FState.Mapping;
    if (mapping.m12() == 0 && mapping.m21() == 0)
        return QRegion(mapping.mapRect(logical.normalized()).intersected(QRectF(FEverywhere)).toAlignedRect());
    int64_t rows = 0;
    return RegionOf(mapping.map(QPolygonF(logical.normalized())), false, rows);
}

/// `rows` counts the rows traced so far, for a clip of many figures: a region has a piece a row, so a figure beyond
/// that budget is taken as the rectangle around it.
static QRegion TracedRegion(QPolygonF pixels, bool byWinding, int64_t& rows, const QRect& everywhereRect) {
    const QRectF everywhere(everywhereRect);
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

QRegion PixelRegion(const QPainterPath& pixels, bool byWinding, const QRect& everywhere) {
    QRegion region;
    int64_t rows = 0;
    for (const QPolygonF& polygon : pixels.toSubpathPolygons()) {
        const QRegion piece = TracedRegion(polygon, byWinding, rows, everywhere);
        region = byWinding ? region | piece : region ^ piece;
    }
    return region;
}

QRegion TEmfPlayer::RegionOf(QPolygonF pixels, bool byWinding, int64_t& rows) const {
    return TracedRegion(std::move(pixels), byWinding, rows, FEverywhere);
}

QRegion TEmfPlayer::RegionOf(const QPainterPath& pixels) const {
    return PixelRegion(pixels, FState.FillsByWinding, FEverywhere);
}

std::optional<QRegion> Combined(const std::optional<QRegion>& clip, const QRegion& region, uint32_t mode,
                                const QRect& everywhere) {
    const QRegion now = clip.value_or(QRegion(everywhere));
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
    changed &= everywhere;
    if (changed == QRegion(everywhere))
        return std::nullopt;
    return changed;
}

} // namespace EmfPlay
