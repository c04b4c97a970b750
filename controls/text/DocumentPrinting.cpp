#include "controls/text/DocumentPrinting.h"

#include "richtext/document/RichDocument.h"
#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"
#include "services/Printing.h"

#include <QPrinter>
#include <QScopeGuard>

bool PrintPages(TRichDocument& document, QPrinter& printer) {
    const TPagination pagination(document);
    const auto paint = [&](QPainter& painter, int page, const QRectF& target) {
        pagination.PaintPage(painter, page, target);
        return true;
    };
    return PrintWholePages(printer, pagination.PageCount(), document.PaperSize() / TRichDocument::LayoutDpi, paint);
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
