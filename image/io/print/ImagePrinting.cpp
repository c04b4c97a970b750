#include "image/io/print/ImagePrinting.h"

#include "image/core/render/Canvas.h"
#include "image/core/render/QtImages.h"
#include "image/io/vector/Annotations.h"

#include <QPagedPaintDevice>

namespace {

QSizeF PrintedSize(QSizeF natural, QSizeF room, const TPrintLayout& layout) {
    // In the order of TIESize.
    const QSizeF sizes[] = {natural, natural.scaled(room, Qt::KeepAspectRatio), room,
                            natural.scaled(room, Qt::KeepAspectRatioByExpanding), layout.SpecSize};
    return sizes[size_t(layout.Size)];
}

void PrintOneImage(TDavadOvMIO& pages, int index, QPainter& canvas, QSizeF dpi, const TPrintLayout& layout) {
    const TIEBitmap bitmap = ImageToPrint(pages, index, layout.PrintAnnotations);
    const TIOParamsVals& params = *pages.GetParams(index);
    const TIEDavadOvGlobalSettings& settings = GetGlobalImageSettings();
    const QSizeF natural(double(bitmap.Width()) / (params.DpiX > 0 ? params.DpiX : settings.DefaultDPIX),
                         double(bitmap.Height()) / (params.DpiY > 0 ? params.DpiY : settings.DefaultDPIY));
    const QTransform toCanvas = QTransform::fromScale(dpi.width(), dpi.height());
    const QRectF room = toCanvas.inverted().mapRect(QRectF(canvas.viewport())) - layout.Margins;
    if (room.isEmpty())
        throw EError("The margins leave no room for the images.");
    const QSizeF size = PrintedSize(natural, room.size(), layout);
    // The alignments count halves of the spare room.
    const QPointF offset((room.width() - size.width()) * int(layout.HorizontalPos) / 2,
                         (room.height() - size.height()) * int(layout.VerticalPos) / 2);
    canvas.save();
    const auto restore = qScopeGuard([&] { canvas.restore(); });
    canvas.setClipRect(toCanvas.mapRect(room));
    PrintImagePosEx(bitmap, canvas, dpi, {room.topLeft() + offset, size}, layout.GammaCorrection,
                    layout.PrintingFilterOnSubsampling);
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
        PrintOneImage(pages, index, canvas, CanvasDpi(canvas), layout);
    }
}

TIEBitmap ImageToPrint(TDavadOvMIO& pages, int imageIndex, bool withAnnotations) {
    TProgressRec silent;
    TIEBitmap bitmap = pages.DecodePage(imageIndex, silent);
    if (withAnnotations)
        DrawToBitmap(pages.GetParams(imageIndex)->ImagingAnnot, bitmap, true);
    return bitmap;
}

QRect CanvasOutline(const QRectF& rect, QSizeF dpi) {
    const auto corner = [=](QPointF point) {
        return QPoint(int(point.x() * dpi.width()), int(point.y() * dpi.height()));
    };
    return {corner(rect.topLeft()), corner(rect.bottomRight()) - QPoint(2, 2)};
}

TIEBitmap PreviewPaper(TDavadOvMIO& pages, QSize maxSize, const QPaintDevice& printer, const QMarginsF& margins,
                       const TPaperPainter& paint) {
    constexpr QSize Border(5, 5);
    const QColor silver(192, 192, 192);
    TIEBitmap preview;
    const bool succeeded = pages.Perform([&](TProgressRec& progress) {
        const QSize size = QSize(printer.width(), printer.height()).scaled(maxSize - Border, Qt::KeepAspectRatio);
        preview.Allocate(size.width(), size.height(), ie24RGB);
        preview.Fill(TRGBToColor(WhiteRGB));
        const QSizeF dpi = QSizeF(printer.logicalDpiX(), printer.logicalDpiY()) * size.width() / printer.width();
        TIECanvas canvas(preview, false);
        canvas.setRenderHint(QPainter::TextAntialiasing);
        paint(canvas, dpi, progress);
        canvas.setPen(QPen(silver, 1, Qt::DotLine));
        const QRectF paper(0, 0, size.width() / dpi.width(), size.height() / dpi.height());
        canvas.drawRect(CanvasOutline(paper - margins, dpi));
    });
    return succeeded ? std::move(preview) : TIEBitmap();
}

TIEBitmap PreviewPrintImage(TDavadOvMIO& pages, int imageIndex, QSize maxSize, const QPaintDevice& printer,
                            const TPrintLayout& layout) {
    return PreviewPaper(pages, maxSize, printer, layout.Margins, [&](QPainter& canvas, QSizeF dpi, TProgressRec&) {
        PrintOneImage(pages, imageIndex, canvas, dpi, layout);
    });
}
