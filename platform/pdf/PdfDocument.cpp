#include "platform/pdf/PdfDocument.h"

#include "platform/pdf/poppler/PopplerModule.h"

#include <QTransform>

std::unique_ptr<IPdfDocument> OpenPdfDocument(const QString& filePath, const QString& password) {
    const auto open = ModuleFunction<decltype(OpenPopplerDocument)>("pdf", "OpenPopplerDocument");
    return std::unique_ptr<IPdfDocument>(open(filePath, password));
}

QImage RenderPdfPage(const IPdfDocument& document, int page, double dpi, int quarterTurns, const QRectF& part) {
    constexpr double MostPixels = 64e6;
    const QRectF area = part.isEmpty() ? QRectF({}, document.PageSize(page)) : part;
    const double scale = std::min(dpi / PointsPerInch, std::sqrt(MostPixels / (area.width() * area.height())));
    const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toRect();
    if (pixels.isEmpty())
        return {};
    return document.Render(page, scale * PointsPerInch, 0, pixels).transformed(QTransform().rotate(90 * quarterTurns));
}
