#include "image/codecs/wmf/EmfPlayer.h"

#include "image/codecs/bmp/Bmp.h"

namespace EmfPlay {

namespace {

/// The third byte of a raster operation says what it does.
enum TOperation : uint8_t {
    Blackness = 0,
    SourceInvert = 0x66,
    SourceAnd = 0x88,
    SourceCopy = 0xCC,
    SourcePaint = 0xEE,
    PatternCopy = 0xF0,
    Whiteness = 0xFF
};

} // namespace

QByteArray DibOf(TBytes record, uint32_t headerPlace, uint32_t headerSize, uint32_t bitsPlace, uint32_t bitsSize) {
    TByteReader in(record);
    QByteArray dib = ToByteArray(in.Slice(headerPlace, headerSize).Rest());
    dib.append(ToByteArray(in.Slice(bitsPlace, bitsSize).Rest()));
    return dib;
}

TIEBitmap TEmfPlayer::ReadImage(const QByteArray& dib) {
    TIEBitmap image;
    TIOParamsVals params;
    TProgressRec silent;
    BMPLoadStream(AsBytes(dib), image, params, silent, false);
    FImagePixels += int64_t(image.Width()) * image.Height();
    return image;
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
        if (type == StretchBlt || type == AlphaBlend)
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
    }
    const auto kind = TOperation(operation >> 16);
    if (headerSize == 0 || bitsSize == 0) {
        if (kind == PatternCopy || kind == Blackness || kind == Whiteness)
            FCanvas.FillRectangle(area, kind == PatternCopy ? FState.Brush : TWmfBrush{0, GrayRGB(kind)});
        return;
    }
    const QByteArray dib = DibOf(in.Data(), headerPlace, headerSize, bitsPlace, bitsSize);
    TIEBitmap image = ReadImage(dib);
    if (hasAlpha)
        TakeAlpha(AsBytes(dib), headerSize, image);
    if (!mask.isEmpty())
        TakeMask(AsBytes(mask), maskHeaderSize, maskFrom - source.topLeft(), image);
    if (type == StretchDib || type == SetDibToDevice) // They count rows from the bottom.
        source.moveBottom(image.Height() - source.y());
    if (const QRect part = source.normalized().intersected(QRectF(0, 0, image.Width(), image.Height())).toRect();
        !part.isEmpty())
        image = TIEBitmap(image, {part.x(), part.y(), part.width(), part.height()});
    // Masks are black and white, for which these blends do what the operations do.
    FCanvas.DrawImage(area, image,
                      kind == SourceAnd      ? "multiply"
                      : kind == SourcePaint  ? "screen"
                      : kind == SourceInvert ? "difference"
                                             : "normal",
                      opacity);
}

void TEmfPlayer::TakeAlpha(TBytes dib, uint64_t bitsPlace, TIEBitmap& image) {
    TByteReader header(dib);
    header.Skip(4);
    const int32_t width = header.I32();
    const int32_t height = header.I32();
    header.Skip(2);
    const uint16_t bits = header.U16();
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
            if (a != 0 && a != 255) {
                const TRGB c = image.GetPixels(x, y);
                const auto undo = [&](uint8_t v) { return uint8_t(std::min(255, v * 255 / a)); };
                image.SetPixels(x, y, {undo(c.b), undo(c.g), undo(c.r)});
            }
        }
    }
}

void TEmfPlayer::TakeMask(TBytes dib, uint64_t bitsPlace, QPointF offset, TIEBitmap& image) {
    TByteReader header(dib);
    header.Skip(4);
    const int32_t width = header.I32();
    const int32_t height = header.I32();
    header.Skip(2);
    const uint16_t bits = header.U16();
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

} // namespace EmfPlay
