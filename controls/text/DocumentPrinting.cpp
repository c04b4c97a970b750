#include "controls/text/DocumentPrinting.h"

#include "controls/progress/ModalProgress.h"
#include "richtext/document/RichDocument.h"
#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"
#include "services/Printing.h"

#include <QPrinter>

namespace {

constexpr double PointsPerInch = 72;

/// In twips: the paper that the printer has now, upright or turned.
QSize PrinterPaper(const QPrinter& printer) {
    return (printer.pageLayout().fullRect(QPageLayout::Point).size() * TwipsPerPoint).toSize();
}

/// Nothing when the user cancelled.
std::optional<int> CountPages(QWidget* owner, TRichDocument& document, const QPrinter& printer) {
    const TPagination pagination(document, PrinterPaper(printer));
    if (!pagination.Complete(TModalProgress(owner, 516, 100).Handler()))
        return std::nullopt;
    return pagination.PageCount();
}

} // namespace

bool PrintPages(TRichDocument& document, QPrinter& printer, QWidget* owner) {
    const TPagination pagination(document, PrinterPaper(printer));
    if (!pagination.Complete(TModalProgress(owner, 516, 100).Handler()))
        return true;
    TModalProgress progress(owner, 508, pagination.PageCount());
    const auto paint = [&](QPainter& painter, int page, const QRectF& target) {
        pagination.PaintPage(painter, page, target);
        return progress.Handler()(page);
    };
    // Each section's pages on its own paper, which the print dialog may have replaced.
    const auto paperOf = [&](int page) { return pagination.PaperOf(page) / TRichDocument::LayoutDpi; };
    const bool keepsPaper = document.HasOwnPaper() || pagination.HasSectionPapers();
    return PrintWholePages(printer, pagination.PageCount(), pagination.PaperOf(0) / TRichDocument::LayoutDpi, paint,
                           keepsPaper ? std::function<QSizeF(int)>(paperOf) : nullptr);
}

QSizeF DocumentPaper(const TRichDocument& document) {
    return document.PaperOf(0) * PointsPerInch / TRichDocument::LayoutDpi;
}

void PrintDocument(QWidget* owner, TRichDocument& document, const QString& errorMessage) {
    QPrinter& printer = SharedPrinter();
    const TJobPaper paper(printer, document.HasOwnPaper() ? std::optional(DocumentPaper(document)) : std::nullopt,
                          TJobPaper::TPriority::OverChosenPaper);
    const std::optional<int> pageCount = CountPages(owner, document, printer);
    if (!pageCount)
        return;
    if (AskToPrint(owner, *pageCount) && !PrintPages(document, printer, owner))
        TDlgHelper::CreateErrorDlg(owner, errorMessage, GetLocalizedString(9));
}
