#include "frames/spreadsheet/USpreadsheetPrintPreviewForm.h"

#include "base/Log.h"
#include "controls/progress/ModalProgress.h"
#include "controls/sheet/printing/PrintPreview.h"
#include "controls/sheet/printing/SheetPages.h"
#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"
#include "services/Printing.h"
#include "services/Skin.h"
#include "services/ToolStrip.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QScopeGuard>
#include <QToolButton>
#include <QWheelEvent>

namespace {

constexpr QSize DesignedSize(624, 442);
constexpr QSize SmallestSize(320, 240);

} // namespace

TSpreadsheetPrintPreviewForm::TSpreadsheetPrintPreviewForm(QWidget* owner, TSheetPages& pages)
    : QDialog(owner), FPreview(new TXLSBookPrintPreview(pages)), FPagesLabel(new QLabel) {
    setWindowTitle(GetLocalizedString(211));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setMinimumSize(SmallestSize);
    resize(DesignedSize.expandedTo(owner->window()->size() * 0.85));

    auto* print = new QAction(SkinIcon("print"), GetLocalizedString(18), this);
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, [this, &pages] { PrintSheet(this, pages); });
    auto* bar = new TToolStrip;
    bar->AddButton(print, Qt::ToolButtonTextBesideIcon)->setObjectName("PrintButton");
    bar->AddSeparator();
    FPrevAction = AddTurnButton(*bar, -1);
    FNextAction = AddTurnButton(*bar, 1);
    FPagesLabel->setObjectName("PagesLabel");
    bar->Row()->addSpacing(8);
    bar->Row()->addWidget(FPagesLabel, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(FPreview, 1);
    FPreview->setFocus();
    TurnPage(0);
}

QAction* TSpreadsheetPrintPreviewForm::AddTurnButton(TToolStrip& bar, int step) {
    const bool back = step < 0;
    auto* action = new QAction(SkinIcon(back ? "go-previous" : "go-next"), GetLocalizedString(back ? 505 : 506), this);
    action->setShortcuts({back ? Qt::Key_PageUp : Qt::Key_PageDown, back ? Qt::Key_Left : Qt::Key_Right});
    connect(action, &QAction::triggered, this, [this, step] { TurnPage(step); });
    bar.AddButton(action)->setObjectName(back ? "PrevButton" : "NextButton");
    return action;
}

void TSpreadsheetPrintPreviewForm::TurnPage(int step) {
    FPreview->SetCurrPage(FPreview->CurrPage() + step);
    FPagesLabel->setText(QStringLiteral("%1 / %2").arg(FPreview->CurrPage() + 1).arg(FPreview->PageCount()));
    FPrevAction->setEnabled(FPreview->CurrPage() > 0);
    FNextAction->setEnabled(FPreview->CurrPage() + 1 < FPreview->PageCount());
}

void TSpreadsheetPrintPreviewForm::wheelEvent(QWheelEvent* event) {
    FWheelRest += event->angleDelta().y();
    TurnPage(-FWheelRest / QWheelEvent::DefaultDeltasPerStep);
    FWheelRest %= QWheelEvent::DefaultDeltasPerStep;
}

void PrintSheet(QWidget* owner, TSheetPages& pages) {
    QPrinter& printer = SharedPrinter();
    const auto restore = qScopeGuard([&, before = printer.pageLayout()] { printer.setPageLayout(before); });
    const QSizeF inches = pages.PaperSize() / SheetPixelsPerInch;
    const bool landscape = inches.width() > inches.height();
    printer.setPageSize(QPageSize(landscape ? inches.transposed() : inches, QPageSize::Inch));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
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
