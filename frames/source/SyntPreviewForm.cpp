#include "frames/source/SyntPreviewForm.h"

#include "controls/progress/ModalProgress.h"
#include "controls/source/SourceEditor.h"
#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"
#include "services/PreviewBar.h"
#include "services/Printing.h"
#include "services/Skin.h"

#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolButton>

TSyntPreviewForm::TSyntPreviewForm(QWidget* owner, ISourceEditor& editor, const QString& title)
    : QDialog(owner), FEditor(editor), FTitle(title), FPreview(new QPrintPreviewWidget(&SharedPrinter())) {
    SharedPrinter().setFromTo(0, 0);
    if (auto* view = FPreview->findChild<QGraphicsView*>()) {
        view->setFrameShape(QFrame::NoFrame);
        view->setBackgroundBrush(DeskColor());
    }
    auto* bar = new TPreviewBar;
    AddZoomButtons(*bar);
    bar->FillDialog(*this, FPreview);
    connect(FPreview, &QPrintPreviewWidget::paintRequested, this, &TSyntPreviewForm::PaintPages);
    connect(FPreview, &QPrintPreviewWidget::previewChanged, bar,
            [this, bar] { bar->ShowPage(FPreview->currentPage() - 1, FPreview->pageCount()); });
    connect(bar, &TPreviewBar::TurnRequested, this, [this, bar](int step) {
        FPreview->setCurrentPage(FPreview->currentPage() + step);
        bar->ShowPage(FPreview->currentPage() - 1, FPreview->pageCount());
    });
    connect(bar, &TPreviewBar::PrintRequested, this, &TSyntPreviewForm::Print);
}

void TSyntPreviewForm::AddZoomButtons(TPreviewBar& bar) {
    static constexpr double ZoomStep = 1.25;
    const auto add = [&](const char* icon, int hint, std::function<void()> zoom) {
        connect(bar.AddButton(icon, GetLocalizedString(hint)), &QToolButton::clicked, this, std::move(zoom));
    };
    add("zoom-out", 121, [this] { FPreview->zoomOut(ZoomStep); });
    add("zoom-in", 122, [this] { FPreview->zoomIn(ZoomStep); });
    add("zoom-fit", 124, [this] { FPreview->fitInView(); });
}

void TSyntPreviewForm::PaintPages(QPrinter* printer) {
    FEditor.Print(*printer, FTitle, TModalProgress(isVisible() ? this : parentWidget(), 516, 100).Handler());
}

void TSyntPreviewForm::Print() {
    if (!AskToPrint(this, FPreview->pageCount()))
        return;
    if (FEditor.Print(SharedPrinter(), FTitle, TModalProgress(this, 508, 100).Handler()))
        accept();
    else
        TDlgHelper::CreateErrorDlg(this, GetLocalizedString(510), GetLocalizedString(9));
}
