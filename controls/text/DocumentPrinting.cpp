#include "controls/text/DocumentPrinting.h"

#include "richtext/document/RichDocument.h"
#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"
#include "services/Printing.h"

#include <QPrinter>
#include <QScopeGuard>

namespace {

/// Counted from 0, in the order of printing.
std::vector<int> WantedPages(const QPrinter& printer, int pageCount) {
    const QPageRanges ranges = printer.pageRanges();
    std::vector<int> pages;
    for (int page = 0; page < pageCount; ++page)
        if (ranges.isEmpty() || ranges.contains(page + 1))
            pages.push_back(page);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::ranges::reverse(pages);
    return pages;
}

} // namespace

bool PrintPages(TRichDocument& document, QPrinter& printer) {
    const TPagination pagination(document);
    const std::vector<int> pages = WantedPages(printer, pagination.PageCount());
    // The document has margins of its own.
    const auto restore = qScopeGuard([&, wasFull = printer.fullPage()] { printer.setFullPage(wasFull); });
    printer.setFullPage(true);
    QPainter painter;
    if (pages.empty() || !painter.begin(&printer))
        return false;
    const QSizeF trueSize = document.PaperSize() * printer.resolution() / TRichDocument::LayoutDpi;
    const QRectF target({}, trueSize.boundedTo(printer.paperRect(QPrinter::DevicePixel).size()));
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    bool isFirst = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const int page : pages) {
            if (!std::exchange(isFirst, false) && !printer.newPage())
                return false;
            pagination.PaintPage(painter, page, target);
        }
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}

void PrintDocument(QWidget* owner, TRichDocument& document, const QString& errorMessage) {
    const int pageCount = TPagination(document).PageCount();
    const QSizeF paper = document.PaperSize();
    QPrinter& printer = SharedPrinter();
    const auto restore =
        qScopeGuard([&, before = printer.pageLayout().orientation()] { printer.setPageOrientation(before); });
    printer.setPageOrientation(paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (AskToPrint(owner, pageCount) && !PrintPages(document, printer))
        TDlgHelper::CreateErrorDlg(owner, errorMessage, GetLocalizedString(9));
}
