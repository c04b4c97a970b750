#include "frames/spreadsheet/USpreadsheetPrintPreviewForm.h"

#include "base/Log.h"
#include "controls/progress/ModalProgress.h"
#include "controls/sheet/printing/PrintPreview.h"
#include "controls/sheet/printing/SheetPages.h"
#include "services/DlgHelper.h"
#include "services/PreviewBar.h"
#include "services/Printing.h"

#include <QPrinter>
#include <QWheelEvent>

TSpreadsheetPrintPreviewForm::TSpreadsheetPrintPreviewForm(QWidget* owner, TSheetPages& pages)
    : QDialog(owner), FPreview(new TXLSBookPrintPreview(pages)), FBar(new TPreviewBar) {
    FBar->FillDialog(*this, FPreview);
    connect(FBar, &TPreviewBar::PrintRequested, this, [this, &pages] { PrintSheet(this, pages); });
    connect(FBar, &TPreviewBar::TurnRequested, this, &TSpreadsheetPrintPreviewForm::TurnPage);
    TurnPage(0);
}

void TSpreadsheetPrintPreviewForm::TurnPage(int step) {
    FPreview->SetCurrPage(FPreview->CurrPage() + step);
    FBar->ShowPage(FPreview->CurrPage(), FPreview->PageCount());
}

void TSpreadsheetPrintPreviewForm::wheelEvent(QWheelEvent* event) {
    FWheelRest += event->angleDelta().y();
    TurnPage(-FWheelRest / QWheelEvent::DefaultDeltasPerStep);
    FWheelRest %= QWheelEvent::DefaultDeltasPerStep;
}

void PrintSheet(QWidget* owner, TSheetPages& pages) {
    constexpr double PointsPerInch = 72;
    QPrinter& printer = SharedPrinter();
    const TJobPaper paper(printer, pages.PaperSize() / SheetPixelsPerInch * PointsPerInch,
                          TJobPaper::TPriority::BelowChosenPaper);
    if (!AskToPrint(owner, pages.PageCount()))
        return;
    try {
        const int count = printer.toPage() > 0 ? printer.toPage() - printer.fromPage() + 1 : pages.PageCount();
        pages.Print(printer, TModalProgress(owner, 508, count).Handler());
    } catch (const std::exception& error) {
        qCDebug(Log) << "Printing failed:" << error.what();
        TDlgHelper::CreateErrorDlg(owner, "Error trying to print document.", "Printing Error");
    }
}
