#include "image/processing/Selection.h"

#include "image/core/render/QtImages.h"
#include "image/core/render/Render.h"
#include "image/processing/Rows.h"

#include <QPainter>

namespace {

QRect BoxOf(const TIEBitmap& bitmap, const QPainterPath& selection) {
    const QRect whole(0, 0, bitmap.Width(), bitmap.Height());
    return selection.isEmpty() ? whole : selection.boundingRect().toRect() & whole;
}

/// An ie8g image of the box: 255 inside the outline, else 0.
TIEBitmap MaskOf(const QPainterPath& selection, const QRect& box) {
    TIEBitmap mask(box.width(), box.height(), ie8g);
    QImage canvas = AsTBitmap(mask);
    QPainter(&canvas).fillPath(selection.translated(-box.topLeft()), Qt::white);
    return mask;
}

template <class TPixel> void PasteMasked(const TIEBitmap& part, const TIEBitmap& mask, QPoint corner, TIEBitmap& dest) {
    ForEachRow(part.Height(), [&](int y) {
        const TPixel* from = part.ScanLine<TPixel>(y);
        TPixel* to = dest.ScanLine<TPixel>(corner.y() + y) + corner.x();
        for (int x = 0; x < part.Width(); ++x)
            if (mask.ScanLine(y)[x] != 0)
                to[x] = from[x];
    });
}

} // namespace

void ApplyInSelection(TIEBitmap& bitmap, const QPainterPath& selection, const TImageOperation& operation) {
    if (selection.isEmpty())
        return operation(bitmap);
    const QRect box = BoxOf(bitmap, selection);
    if (box.isEmpty())
        return;
    bitmap.SetPixelFormat(ie24RGB);
    TIEBitmap part(bitmap, ToRectangle(box));
    operation(part);
    part.SetPixelFormat(ie24RGB);
    const TIEBitmap mask = MaskOf(selection, box);
    PasteMasked<TRGB>(part, mask, box.topLeft(), bitmap);
    if (part.HasAlphaChannel())
        PasteMasked<uint8_t>(part.AlphaChannel(), mask, box.topLeft(), bitmap.AlphaChannel());
}

TIEBitmap CropSel(const TIEBitmap& bitmap, const QPainterPath& selection) {
    const QRect box = BoxOf(bitmap, selection);
    if (selection.isEmpty() || box.isEmpty())
        return bitmap;
    TIEBitmap part(bitmap, ToRectangle(box));
    const TIEBitmap mask = MaskOf(selection, box);
    if (!mask.Full()) {
        TIEBitmap& alpha = part.AlphaChannel();
        ForEachRow(part.Height(), [&](int y) {
            for (int x = 0; x < part.Width(); ++x)
                alpha.ScanLine(y)[x] &= mask.ScanLine(y)[x];
        });
    }
    return part;
}
