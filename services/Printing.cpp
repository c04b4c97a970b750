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
bool PaperIsChosen = false;

} // namespace

QPrinter& SharedPrinter() {
    if (!Printer) {
        Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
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
    if (dialog.exec() == QDialog::Accepted)
        PaperIsChosen = true;
}

void ShowPageSetup(QWidget* owner) {
    if (QPageSetupDialog(&SharedPrinter(), owner).exec() == QDialog::Accepted)
        PaperIsChosen = true;
}

bool IsPaperChosen() {
    return PaperIsChosen;
}

QPageLayout PaperLayout(QSizeF points, const QMarginsF& margins) {
    const bool isWide = points.width() > points.height();
    // A size within a few points of a named one, such as A4 in twips, takes that name.
    const QPageSize size(isWide ? points.transposed() : points, QPageSize::Point, {}, QPageSize::FuzzyMatch);
    return QPageLayout(size, isWide ? QPageLayout::Landscape : QPageLayout::Portrait, margins, QPageLayout::Point);
}

TJobPaper::TJobPaper(QPrinter& printer, std::optional<QSizeF> points, TPriority priority)
    : FPrinter(printer), FBefore(printer.pageLayout()) {
    if (!points || points->isEmpty() || (PaperIsChosen && priority == TPriority::BelowChosenPaper))
        return;
    QPageLayout paper = PaperLayout(*points);
    paper.setUnits(FBefore.units());
    paper.setMargins(FBefore.margins());
    if (FPrinter.setPageLayout(paper))
        FFilePaper = FPrinter.pageLayout();
}

TJobPaper::~TJobPaper() {
    FPrinter.setPageLayout(FBefore);
}

bool TJobPaper::IsFilePaper() const {
    const QPageLayout now = FPrinter.pageLayout();
    return FFilePaper && now.pageSize().isEquivalentTo(FFilePaper->pageSize()) &&
           now.orientation() == FFilePaper->orientation();
}

int CopiesToSend(const QPrinter& printer) {
    return printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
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

bool PrintWholePages(QPrinter& printer, int pageCount, QSizeF paperInches, const TPagePainter& paintPage,
                     const std::function<QSizeF(int page)>& paperOf) {
    constexpr double PointsPerInch = 72;
    const std::vector<int> pages = WantedPages(printer, pageCount);
    const auto restore = qScopeGuard([&, wasFull = printer.fullPage(), layout = printer.pageLayout()] {
        if (paperOf)
            printer.setPageLayout(layout);
        printer.setFullPage(wasFull);
    });
    printer.setFullPage(true);
    // A page of other paper than the one before takes it before it starts. The first takes its own too: the print
    // dialog gives a paper of no standard size the printer's usual one.
    const auto takePaper = [&](int page, bool isFirstPage = false) {
        if (!paperOf || (!isFirstPage && paperOf(page) == paperInches))
            return;
        paperInches = paperOf(page);
        printer.setPageLayout(PaperLayout(paperInches * PointsPerInch));
    };
    if (!pages.empty())
        takePaper(pages.front(), true);
    QPainter painter;
    if (pages.empty() || !painter.begin(&printer))
        return false;
    QRectF target;
    const int copies = CopiesToSend(printer);
    bool isFirst = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const int page : pages) {
            if (!isFirst)
                takePaper(page);
            if (!std::exchange(isFirst, false) && !printer.newPage())
                return false;
            target = QRectF(
                {}, (paperInches * printer.resolution()).boundedTo(printer.paperRect(QPrinter::DevicePixel).size()));
            if (!paintPage(painter, page, target)) {
                printer.abort();
                return true;
            }
        }
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}
