#include "image/codecs/wmf/EmfPlayer.h"

namespace EmfPlay {

using namespace EmfRecord;

namespace {

/// What a DIB's header says of its pixels.
struct TDibHeader {
    int32_t Width = 0;
    int32_t Height = 0; ///< Negative where the rows run down.
    uint16_t Bits = 0;
};

TDibHeader ReadDibHeader(TBytes dib) {
    TByteReader in(dib);
    in.Skip(4);
    TDibHeader header;
    header.Width = in.I32();
    header.Height = in.I32();
    in.Skip(2);
    header.Bits = in.U16();
    return header;
}

} // namespace

QByteArray DibOf(TBytes record, uint32_t headerPlace, uint32_t headerSize, uint32_t bitsPlace, uint32_t bitsSize) {
    TByteReader in(record);
    QByteArray dib = ToByteArray(in.Slice(headerPlace, headerSize).Rest());
    dib.append(ToByteArray(in.Slice(bitsPlace, bitsSize).Rest()));
    return dib;
}

/// The part of a bitmap that a record takes, or all of it where the part lies outside.
static TIEBitmap Cropped(const TIEBitmap& image, const QRectF& source) {
    const QRect part = source.normalized().intersected(QRectF(0, 0, image.Width(), image.Height())).toRect();
    if (part.isEmpty())
        return image;
    return TIEBitmap(image, {part.x(), part.y(), part.width(), part.height()});
}

void TEmfPlayer::PlayTransfer(uint32_t type, TByteReader& in) {
    in.Skip(16);
    QRectF area;
    QRectF source;
    uint32_t operation = SourceCopy << 16;
    uint32_t headerPlace = 0, headerSize = 0, bitsPlace = 0, bitsSize = 0;
    double opacity = 1;
    bool hasAlpha = false;
    QByteArray mask;
    QPointF maskFrom;
    uint32_t maskHeaderSize = 0;
    std::optional<TRGB> clear;
    if (type == StretchDib || type == SetDibToDevice) {
        const QPointF dest = Point(in, false);
        const QPointF from = Point(in, false);
        const QPointF fromSize = Point(in, false);
        headerPlace = in.U32(), headerSize = in.U32(), bitsPlace = in.U32(), bitsSize = in.U32();
        in.Skip(4); // How the colours are given.
        QPointF size = fromSize;
        if (type == StretchDib) {
            operation = in.U32();
            size = Point(in, false);
        }
        area = QRectF(dest, QSizeF(size.x(), size.y()));
        source = QRectF(from, QSizeF(fromSize.x(), fromSize.y()));
    } else {
        const QPointF dest = Point(in, false);
        const QPointF size = Point(in, false);
        operation = in.U32();
        const QPointF from = Point(in, false);
        in.Skip(24 + 4 + 4); // The source's transform, background colour and how its colours are given.
        headerPlace = in.U32(), headerSize = in.U32(), bitsPlace = in.U32(), bitsSize = in.U32();
        QPointF fromSize = size;
        if (type == StretchBlt || type == AlphaBlend || type == TransparentBlt)
            fromSize = Point(in, false);
        // A mask whose clear bits keep what lies below, as a mask of four operations says with 0xAA.
        constexpr uint32_t KeepsBelow = 0xAA;
        if (type == MaskBlt && (operation >> 24) == KeepsBelow) {
            maskFrom = Point(in, false);
            in.Skip(4); // How its colours are given.
            const uint32_t maskHeaderPlace = in.U32();
            maskHeaderSize = in.U32();
            const uint32_t maskBitsPlace = in.U32(), maskBitsSize = in.U32();
            if (maskHeaderSize != 0 && maskBitsSize != 0)
                mask = DibOf(in.Data(), maskHeaderPlace, maskHeaderSize, maskBitsPlace, maskBitsSize);
        }
        area = QRectF(dest, QSizeF(size.x(), size.y()));
        source = QRectF(from, QSizeF(fromSize.x(), fromSize.y()));
        if (type == AlphaBlend) {
            // The blend function: its operation, flags, constant alpha and whether the source has alpha.
            opacity = (operation >> 16 & 0xFF) / 255.0;
            hasAlpha = operation >> 24 & 1;
            operation = SourceCopy << 16;
        }
        if (type == TransparentBlt) {
            // The field of the operation gives the colour that leaves what lies below.
            clear = ColorToTRGB(operation);
            operation = SourceCopy << 16;
        }
    }
    const auto kind = TOperation(operation >> 16);
    if (headerSize == 0 || bitsSize == 0)
        return FCanvas.FillTransfer(area, kind);
    const QByteArray dib = DibOf(in.Data(), headerPlace, headerSize, bitsPlace, bitsSize);
    TIEBitmap image = ReadDib(AsBytes(dib), FImagePixels);
    if (hasAlpha)
        TakeAlpha(AsBytes(dib), headerSize, image);
    if (!mask.isEmpty())
        TakeMask(AsBytes(mask), maskHeaderSize, maskFrom - source.topLeft(), image);
    if (clear) {
        TIEBitmap& alpha = image.AlphaChannel();
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                if (image.GetPixels(x, y) == *clear)
                    alpha.ScanLine(y)[x] = 0;
    }
    if (type == StretchDib || type == SetDibToDevice) // They count rows from the bottom.
        source.moveBottom(image.Height() - source.y());
    FCanvas.DrawTransfer(area, Cropped(image, source), kind, opacity);
}

void TEmfPlayer::TakeAlpha(TBytes dib, uint64_t bitsPlace, TIEBitmap& image) {
    const auto [width, height, bits] = ReadDibHeader(dib);
    if (bits != 32 || width != image.Width() || std::abs(int64_t(height)) != image.Height() ||
        bitsPlace + uint64_t(width) * image.Height() * 4 > dib.size())
        return;
    TIEBitmap& alpha = image.AlphaChannel();
    for (int y = 0; y < image.Height(); ++y) {
        const uint64_t row = height > 0 ? image.Height() - 1 - y : y;
        const uint8_t* pixels = dib.data() + bitsPlace + row * width * 4;
        for (int x = 0; x < width; ++x) {
            const uint8_t a = pixels[4 * x + 3];
            alpha.ScanLine(y)[x] = a;
            if (a != 0 && a != 255)
                image.SetPixels(x, y, Unpremultiplied(image.GetPixels(x, y), a));
        }
    }
}

void TEmfPlayer::TakeMask(TBytes dib, uint64_t bitsPlace, QPointF offset, TIEBitmap& image) {
    const auto [width, height, bits] = ReadDibHeader(dib);
    const uint64_t stride = (uint64_t(std::max(width, 0)) + 31) / 32 * 4;
    const int64_t rows = std::abs(int64_t(height));
    if (bits != 1 || width <= 0 || bitsPlace + stride * rows > dib.size())
        return;
    TIEBitmap& alpha = image.AlphaChannel();
    for (int y = 0; y < image.Height(); ++y) {
        const double maskY = y + offset.y();
        if (maskY < 0 || maskY >= rows)
            continue;
        const int64_t own = int64_t(maskY);
        const uint8_t* row = dib.data() + bitsPlace + (height > 0 ? rows - 1 - own : own) * stride;
        for (int x = 0; x < image.Width(); ++x) {
            const double maskX = x + offset.x();
            const int64_t column = int64_t(maskX);
            if (maskX >= 0 && maskX < width && !(row[column / 8] & (0x80 >> column % 8)))
                alpha.ScanLine(y)[x] = 0;
        }
    }
}

void TEmfPlayer::PlayParallelogram(TByteReader& in) {
    // The bounds; the corners that the source's top left, top right and bottom left go to; the source's place and
    // size, transform, background colour and how its colours are given; its header and bits; then the mask's.
    in.Skip(16);
    const QPointF corner = Point(in, false);
    const QPointF right = Point(in, false) - corner;
    const QPointF down = Point(in, false) - corner;
    const QPointF from = Point(in, false);
    const QPointF fromSize = Point(in, false);
    in.Skip(24 + 4 + 4);
    const uint32_t headerPlace = in.U32(), headerSize = in.U32(), bitsPlace = in.U32(), bitsSize = in.U32();
    const QPointF maskFrom = Point(in, false);
    in.Skip(4);
    const uint32_t maskHeaderPlace = in.U32(), maskHeaderSize = in.U32();
    const uint32_t maskBitsPlace = in.U32(), maskBitsSize = in.U32();
    if (headerSize == 0 || bitsSize == 0)
        return;
    const QRectF source(from, QSizeF(fromSize.x(), fromSize.y()));
    TIEBitmap image = ReadDib(AsBytes(DibOf(in.Data(), headerPlace, headerSize, bitsPlace, bitsSize)), FImagePixels);
    if (maskHeaderSize != 0 && maskBitsSize != 0)
        TakeMask(AsBytes(DibOf(in.Data(), maskHeaderPlace, maskHeaderSize, maskBitsPlace, maskBitsSize)),
                 maskHeaderSize, maskFrom - source.topLeft(), image);
    image = Cropped(image, source);
    const double width = image.Width(), height = image.Height();
    const QTransform placed(right.x() / width, right.y() / width, down.x() / height, down.y() / height, corner.x(),
                            corner.y());
    FCanvas.DrawImage(placed * FCanvas.Mapping(), image, "normal");
}

void TEmfPlayer::PlayGradient(TByteReader& in) {
    // The bounds, the counts of corners and of shapes, and the mode; the corners, with colours of 16 bits a channel
    // whose high byte counts; the shapes, as the numbers of their corners.
    in.Skip(16);
    const uint32_t cornerCount = in.U32();
    const uint32_t shapeCount = in.U32();
    const uint32_t mode = in.U32();
    enum { Across, Down, Triangles };
    if (cornerCount > MaxPoints || shapeCount > MaxPoints || mode > Triangles)
        return;
    in.Require(cornerCount, 16);
    std::vector<std::pair<QPointF, TRGB>> corners(cornerCount);
    for (auto& [at, color] : corners) {
        at = Point(in, false);
        const uint16_t red = in.U16(), green = in.U16(), blue = in.U16();
        in.Skip(2);
        color = PackRGB(uint8_t(red >> 8), uint8_t(green >> 8), uint8_t(blue >> 8));
    }
    const uint32_t shapeCorners = mode == Triangles ? 3 : 2;
    in.Require(shapeCount, 4 * shapeCorners);
    std::vector<std::array<std::pair<QPointF, TRGB>, 3>> triangles;
    for (uint32_t i = 0; i < shapeCount; ++i) {
        uint32_t index[3] = {};
        for (uint32_t k = 0; k < shapeCorners; ++k)
            index[k] = in.U32();
        if (std::any_of(index, index + shapeCorners, [&](uint32_t n) { return n >= cornerCount; }))
            continue;
        const auto& [first, firstColor] = corners[index[0]];
        const auto& [last, lastColor] = corners[index[1]];
        if (mode == Triangles)
            triangles.push_back({corners[index[0]], corners[index[1]], corners[index[2]]});
        else
            FCanvas.FillGradient(QRectF(first, last), first,
                                 mode == Across ? QPointF(last.x(), first.y()) : QPointF(first.x(), last.y()),
                                 firstColor, lastColor);
    }
    if (!triangles.empty())
        FillTriangles(triangles);
}

/// Triangles are painted pixel by pixel, since SVG has no shading between three corners.
void TEmfPlayer::FillTriangles(const std::vector<std::array<std::pair<QPointF, TRGB>, 3>>& triangles) {
    QRectF bounds;
    for (const auto& triangle : triangles)
        for (const auto& [at, color] : triangle)
            bounds |= QRectF(Map(at), QSizeF(1e-9, 1e-9));
    const QRectF picture = QRectF(FEverywhere).adjusted(ClipMargin, ClipMargin, -ClipMargin, -ClipMargin);
    const QRect area = bounds.intersected(picture).toAlignedRect();
    if (area.isEmpty())
        return;
    TIEBitmap image(area.width(), area.height(), ie24RGB);
    FImagePixels += int64_t(area.width()) * area.height();
    TIEBitmap& alpha = image.AlphaChannel();
    alpha.Fill(0);
    for (const auto& triangle : triangles) {
        QPointF p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = Map(triangle[size_t(k)].first) - QPointF(area.topLeft());
        const double whole =
            (p[1].x() - p[0].x()) * (p[2].y() - p[0].y()) - (p[2].x() - p[0].x()) * (p[1].y() - p[0].y());
        if (whole == 0 || !std::isfinite(whole))
            continue;
        const QRect box = QPolygonF({p[0], p[1], p[2]})
                              .boundingRect()
                              .toAlignedRect()
                              .intersected(QRect(0, 0, area.width(), area.height()));
        // A pixel whose middle lies half a pixel outside still belongs, so that triangles side by side leave no gap.
        const double slack = 0.5;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QPointF c(x + 0.5, y + 0.5);
                double weight[3];
                bool isInside = true;
                for (int k = 0; k < 3; ++k) {
                    const QPointF& a = p[(k + 1) % 3];
                    const QPointF& b = p[(k + 2) % 3];
                    const double edge = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
                    weight[k] = edge / whole;
                    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
                    isInside &= weight[k] * std::abs(whole) >= -slack * length;
                }
                if (!isInside)
                    continue;
                const auto channel = [&](auto part) {
                    double sum = 0;
                    for (int k = 0; k < 3; ++k)
                        sum += std::clamp(weight[k], 0.0, 1.0) * part(triangle[size_t(k)].second);
                    const double total = std::clamp(weight[0], 0.0, 1.0) + std::clamp(weight[1], 0.0, 1.0) +
                                         std::clamp(weight[2], 0.0, 1.0);
                    return uint8_t(std::clamp(std::lround(sum / std::max(total, 1e-9)), 0L, 255L));
                };
                image.SetPixels(x, y,
                                PackRGB(channel([](TRGB v) { return v.r; }), channel([](TRGB v) { return v.g; }),
                                        channel([](TRGB v) { return v.b; })));
                alpha.ScanLine(y)[x] = 255;
            }
        }
    }
    FCanvas.DrawImage(QTransform::fromTranslate(area.x(), area.y()), image, "normal");
}

} // namespace EmfPlay
