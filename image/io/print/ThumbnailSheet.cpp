#include "image/io/print/ThumbnailSheet.h"

#include "base/Paths.h"
#include "base/Rounding.h"
#include "image/core/render/Canvas.h"
#include "image/io/ImageIO.h"
#include "image/processing/Shadows.h"

namespace {

constexpr double PointsPerInch = 72;

int CellsPerSheet(const TThumbnailSheet& sheet) {
    return std::max(sheet.Columns, 1) * std::max(sheet.Rows, 1);
}

/// Draws sheets on one canvas.
class TSheetPainter {
public:
    /// Texts are sized as on a device with `textDpi`.
    TSheetPainter(const TThumbnailSheet& sheet, TDavadOvMIO& pages, QPainter& canvas, QSizeF dpi, double textDpi)
        : FSheet(sheet), FPages(pages), FIndices(pages.ChosenImages(sheet.PrintSelected)), FCanvas(canvas), FDpi(dpi) {
        QFont font = sheet.Font;
        if (font.pointSizeF() > 0)
            font.setPixelSize(std::max(Round(font.pointSizeF() * textDpi / PointsPerInch), 1));
        canvas.setFont(font);
        canvas.setBrush(Qt::NoBrush);
    }

    /// Advances `progress` once for each cell.
    void DrawThumbnailSheet(int pageNo, TProgressRec& progress) {
        const QSizeF pageSize(FCanvas.viewport().width() / FDpi.width(), FCanvas.viewport().height() / FDpi.height());
        const int cells = CellsPerSheet(FSheet);
        int place = 0;
        for (const int index : FIndices.mid(qsizetype(std::max(pageNo, 0)) * cells, cells)) {
            DrawThumbnailCell(index, FSheet.Cell(pageSize, place++));
            progress.Advance();
        }
    }

private:
    void DrawThumbnailCell(int index, const QRectF& cell) {
        if (cell.isEmpty())
            throw EError("The margins leave no room for the images.");
        const QRectF room = FSheet.DrawText ? DrawTexts(index, cell) : cell;
        const TIEBitmap bitmap = Picture(index);
        const QSizeF natural(bitmap.Width() / FDpi.width(), bitmap.Height() / FDpi.height());
        QRectF place({}, natural.scaled(room.size(), Qt::KeepAspectRatio));
        place.moveCenter(room.center());
        if (!room.isEmpty())
            PrintImagePosEx(bitmap, FCanvas, FDpi, place, 1, FSheet.PrintingFilterOnSubsampling);
        if (FSheet.DrawBox) {
            const TRGB color = ColorToTRGB(FSheet.BoxColor);
            FCanvas.setPen(QColor(color.r, color.g, color.b));
            FCanvas.drawRect(CanvasOutline(cell, FDpi));
        }
    }

    TIEBitmap Picture(int index) {
        TIEBitmap bitmap = ImageToPrint(FPages, index, FSheet.PrintAnnotations);
        if (const TSoftShadow& shadow = FSheet.SoftShadow; FSheet.DrawShadow)
            AddSoftShadow(bitmap, shadow.Radius, shadow.Offset, BlackRGB, shadow.Intensity);
        return bitmap;
    }

    /// Returns what they leave of the cell.
    QRectF DrawTexts(int index, const QRectF& cell) {
        const TThumbnailTexts texts =
            FSheet.Texts ? FSheet.Texts(index) : TThumbnailTexts{.Bottom = FPages.ImageCaption(index)};
        const double height = FCanvas.fontMetrics().height() / FDpi.height();
        const auto draw = [&](const QString& text, double top) {
            const QRect line = CanvasOutline({cell.left(), top, cell.width(), height}, FDpi);
            FCanvas.drawText(line, Qt::AlignHCenter | Qt::TextDontClip | Qt::TextSingleLine,
                             FCanvas.fontMetrics().elidedText(text, Qt::ElideMiddle, line.width()));
        };
        FCanvas.setPen(Qt::black);
        draw(texts.Top, cell.top());
        draw(texts.Info, cell.bottom() - 2 * height);
        draw(texts.Bottom, cell.bottom() - height);
        const int linesBelow = !texts.Info.isEmpty() ? 2 : !texts.Bottom.isEmpty();
        return cell.adjusted(0, texts.Top.isEmpty() ? 0 : height, 0, -linesBelow * height);
    }

    const TThumbnailSheet& FSheet;
    TDavadOvMIO& FPages;
    const QList<int> FIndices;
    QPainter& FCanvas;
    QSizeF FDpi;
};

QString SheetFileName(const QString& fileName, int sheet) {
    const QString extension = ExtractFileExt(fileName);
    return sheet == 0 ? fileName : fileName.chopped(extension.size()) + u'_' + QString::number(sheet + 1) + extension;
}

} // namespace

int TThumbnailSheet::SheetCount(const TDavadOvMIO& pages) const {
    return int(pages.ChosenImages(PrintSelected).size() + CellsPerSheet(*this) - 1) / CellsPerSheet(*this);
}

QRectF TThumbnailSheet::Cell(QSizeF pageSize, int place) const {
    const int columns = std::max(Columns, 1);
    const QSizeF room = pageSize.shrunkBy(Margins) + Space;
    const QSizeF step(room.width() / columns, room.height() / std::max(Rows, 1));
    return {
        QPointF(Margins.left() + step.width() * (place % columns), Margins.top() + step.height() * (place / columns)),
        step - Space};
}

bool TThumbnailSheet::PrintImages(TDavadOvMIO& pages, QPainter& canvas) const {
    return pages.Perform([&](TProgressRec& progress) {
        TSheetPainter painter(*this, pages, canvas, CanvasDpi(canvas), CanvasDpi(canvas).height());
        progress.Start(pages.ChosenImages(PrintSelected).size());
        for (int sheet = 0, count = SheetCount(pages); sheet < count; ++sheet) {
            if (sheet > 0)
                NewPage(canvas);
            painter.DrawThumbnailSheet(sheet, progress);
        }
    });
}

TIEBitmap TThumbnailSheet::PreviewPrintImages(TDavadOvMIO& pages, QSize maxSize, const QPaintDevice& printer,
                                              int pageNo) const {
    return PreviewPaper(pages, maxSize, printer, Margins, [&](QPainter& canvas, QSizeF dpi, TProgressRec& progress) {
        progress.Start(CellsPerSheet(*this));
        TSheetPainter(*this, pages, canvas, dpi, dpi.height()).DrawThumbnailSheet(pageNo, progress);
    });
}

bool TThumbnailSheet::PrintImagesToFile(TDavadOvMIO& pages, const QString& fileName, QSize imageSize, int pageNo,
                                        TColor background, int jpegQuality) const {
    const auto renderThumbnailPage = [&](const QString& name, int sheet, TProgressRec& progress) {
        TDavadOvIO io;
        io.Params.JPEG_Quality = jpegQuality;
        io.IEBitmap().Allocate(imageSize.width(), imageSize.height(), ie24RGB);
        io.IEBitmap().Fill(background);
        TIECanvas canvas(io.IEBitmap(), false);
        canvas.setRenderHint(QPainter::TextAntialiasing);
        TSheetPainter(*this, pages, canvas, {1, 1}, GetGlobalImageSettings().SystemDPIY)
            .DrawThumbnailSheet(sheet, progress);
        if (!io.SaveToFile(name))
            throw EFileError(QStringLiteral("Unable to save to %1").arg(name));
    };
    return pages.Perform([&](TProgressRec& progress) {
        progress.Start(pageNo < 0 ? pages.ChosenImages(PrintSelected).size() : CellsPerSheet(*this));
        if (pageNo >= 0)
            return renderThumbnailPage(fileName, pageNo, progress);
        for (int sheet = 0, count = SheetCount(pages); sheet < count; ++sheet)
            renderThumbnailPage(SheetFileName(fileName, sheet), sheet, progress);
    });
}
