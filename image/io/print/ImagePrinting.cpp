#include "image/io/print/ImagePrinting.h"

#include "image/core/render/QtImages.h"

#include <QPagedPaintDevice>

namespace {

QSizeF PrintedSize(QSizeF natural, QSizeF room, const TPrintLayout& layout) {
    // In the order of TIESize.
    const QSizeF sizes[] = {natural, natural.scaled(room, Qt::KeepAspectRatio), room,
                            natural.scaled(room, Qt::KeepAspectRatioByExpanding), layout.SpecSize};
    return sizes[size_t(layout.Size)];
}

void PrintOneImage(TDavadOvMIO& pages, int index, QPainter& canvas, const TPrintLayout& layout) {
    TProgressRec silent;
    const TIEBitmap bitmap = pages.DecodePage(index, silent);
    const TIOParamsVals& params = *pages.GetParams(index);
    const TIEDavadOvGlobalSettings& settings = GetGlobalImageSettings();
    const QSizeF natural(double(bitmap.Width()) / (params.DpiX > 0 ? params.DpiX : settings.DefaultDPIX),
                         double(bitmap.Height()) / (params.DpiY > 0 ? params.DpiY : settings.DefaultDPIY));
    const QSizeF dpi = CanvasDpi(canvas);
    const QTransform toCanvas = QTransform::fromScale(dpi.width(), dpi.height());
    const QRectF room = toCanvas.inverted().mapRect(QRectF(canvas.viewport())) - layout.Margins;
    const QSizeF size = PrintedSize(natural, room.size(), layout);
    // The alignments count halves of the spare room.
    const QPointF offset((room.width() - size.width()) * int(layout.HorizontalPos) / 2,
                         (room.height() - size.height()) * int(layout.VerticalPos) / 2);
    canvas.save();
    const auto restore = qScopeGuard([&] { canvas.restore(); });
    canvas.setClipRect(toCanvas.mapRect(room));
    PrintImagePosEx(bitmap, canvas, dpi, {room.topLeft() + offset, size}, layout.GammaCorrection);
}

} // namespace

QSizeF CanvasDpi(const QPainter& canvas) {
    return QSize(canvas.device()->logicalDpiX(), canvas.device()->logicalDpiY());
}

void NewPage(QPainter& canvas) {
    if (auto* printer = dynamic_cast<QPagedPaintDevice*>(canvas.device()); printer && !printer->newPage())
        throw EError("The printer did not start a new page.");
}

void PrintImagePosEx(const TIEBitmap& bitmap, QPainter& canvas, QSizeF dpi, const QRectF& place, double gamma,
                     TResampleFilter filter) {
    const QRect target = QTransform::fromScale(dpi.width(), dpi.height()).mapRect(place).toRect();
    TIEBitmap onWhite = bitmap.HasAlphaChannel() ? bitmap : TIEBitmap();
    onWhite.RemoveAlphaChannel(true, WhiteRGB);
    RenderToCanvas(onWhite.IsEmpty() ? bitmap : onWhite, canvas, target,
                   target.width() < bitmap.Width() ? filter : rfNone, gamma);
}

void PrintImagePos(TDavadOvMIO& pages, int imageIndex, QPainter& canvas, const QRectF& place, double gamma) {
    TProgressRec silent;
    PrintImagePosEx(pages.DecodePage(imageIndex, silent), canvas, CanvasDpi(canvas), place, gamma);
}

void PrintImage(TDavadOvMIO& pages, int imageIndex, QPainter& canvas, const TPrintLayout& layout) {
    QList<int> indices = {imageIndex};
    if (imageIndex == IEM_SELECTED_IMAGES && pages.VisibleFrame >= 0)
        indices = {pages.VisibleFrame};
    else if (imageIndex == IEM_SELECTED_IMAGES || imageIndex == IEM_ALL_IMAGES)
        indices = pages.ChosenImages(imageIndex == IEM_SELECTED_IMAGES);
    std::ranges::sort(indices);
    for (const int index : indices) {
        if (index != indices.first())
            NewPage(canvas);
        PrintOneImage(pages, index, canvas, layout);
    }
}
