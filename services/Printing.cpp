#include "services/Printing.h"

#include "services/LocalizedTexts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// A printer must not outlive the application object.
std::unique_ptr<QPrinter> Printer;

} // namespace

QPrinter& SharedPrinter() {
    if (!Printer) {
        Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        Printer->setPageSize(QPageSize(QPageSize::Letter));
        Printer->setPageMargins({1, 1, 1, 1}, QPageLayout::Inch);
        qAddPostRoutine([] { Printer.reset(); });
    }
    return *Printer;
}

void ShowPrintSetup(QWidget* owner) {
    QPrintDialog dialog(&SharedPrinter(), owner);
    dialog.setWindowTitle(GetLocalizedString(410));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (const auto* buttons = dialog.findChild<QDialogButtonBox*>({}, Qt::FindDirectChildrenOnly))
        buttons->button(QDialogButtonBox::Ok)->setText(GetLocalizedString(1));
    dialog.exec();
}

void ShowPageSetup(QWidget* owner) {
    QPageSetupDialog(&SharedPrinter(), owner).exec();
}

bool AskToPrint(QWidget* owner, int pageCount) {
    QPrinter& printer = SharedPrinter();
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, pageCount > 0);
    if (pageCount > 0)
        dialog.setMinMax(1, pageCount);
    return dialog.exec() == QDialog::Accepted;
}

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

bool PrintWholePages(QPrinter& printer, int pageCount, QSizeF paperInches, const TPagePainter& paintPage) {
    const std::vector<int> pages = WantedPages(printer, pageCount);
    const auto restore = qScopeGuard([&, wasFull = printer.fullPage()] { printer.setFullPage(wasFull); });
    printer.setFullPage(true);
    QPainter painter;
    if (pages.empty() || !painter.begin(&printer))
        return false;
    const QSizeF trueSize = paperInches * printer.resolution();
    const QRectF target({}, trueSize.boundedTo(printer.paperRect(QPrinter::DevicePixel).size()));
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    bool isFirst = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const int page : pages) {
            if (!std::exchange(isFirst, false) && !printer.newPage())
                return false;
            if (!paintPage(painter, page, target)) {
                printer.abort();
                return true;
            }
        }
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}
