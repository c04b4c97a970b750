#include "frames/pdf/UPDFFrame.h"

#include "controls/pdf/PdfViewer.h"
#include "controls/progress/ModalProgress.h"
#include "frames/password/UPasswordForm.h"
#include "frames/pdf/PdfFiles.h"
#include "services/DlgHelper.h"
#include "services/FileDialogs.h"
#include "services/LocalizedTexts.h"
#include "services/Printing.h"
#include "services/Skin.h"
#include "services/ToolStrip.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QScopeGuard>
#include <QToolButton>

namespace {

constexpr double JpegDpi = 144;
constexpr int GroupSpacing = 6;

} // namespace

void TPDFFrame::SetupFrame() {
    FRespondsToZoomIn = FRespondsToZoomOut = FRespondsToZoomFit = FRespondsToActualSize = true;
    FRespondsToRotate = FRespondsToPrint = FRespondsToSaveAs = true;

    auto* bar = new TToolStrip(this, Qt::TopEdge);
    AddToolButtons(*bar);
    bar->AddSeparator();
    bar->Row()->AllowBreak();
    AddNavigation(*bar);
    bar->AddSeparator();
    bar->Row()->AllowBreak();
    AddSearch(*bar);
    auto* saveJpg = new QAction(SkinIcon("page-to-picture"), GetLocalizedString(178) + "...", this);
    connect(saveJpg, &QAction::triggered, this, &TPDFFrame::SaveJPGButtonClick);
    saveJpg->setIconText(saveJpg->text());
    FSaveJPGButton = bar->AddButton(saveJpg);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(bar);
}

void TPDFFrame::AddToolButtons(TToolStrip& bar) {
    const struct {
        TViewerTool Tool;
        const char* Icon;
        int Hint;
    } tools[] = {{TViewerTool::TextSelection, "tool-text", 501},
                 {TViewerTool::Hand, "tool-grab", 502},
                 {TViewerTool::GraphicSelection, "tool-area", 503}};
    auto* group = new QButtonGroup(this);
    for (const auto& tool : tools) {
        QToolButton* button = bar.AddButton(tool.Icon, GetLocalizedString(tool.Hint));
        button->setCheckable(true);
        button->setChecked(tool.Tool == TViewerTool::TextSelection);
        group->addButton(button, int(tool.Tool));
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int tool) { FViewer->SetViewerTool(TViewerTool(tool)); });
}

void TPDFFrame::AddNavigation(TToolStrip& bar) {
    constexpr int ToTheEnd = 1 << 30;
    const auto addButton = [&](const char* icon, int hint, int pages) {
        connect(bar.AddButton(icon, GetLocalizedString(hint)), &QToolButton::clicked, this,
                [this, pages] { FViewer->SetCurrentPage(FViewer->CurrentPage() + pages); });
    };
    FPageEdit = new QLineEdit;
    FPageEdit->setObjectName("PageEdit");
    FPageEdit->setAlignment(Qt::AlignCenter);
    FPageEdit->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    FPageEdit->installEventFilter(this);
    connect(FPageEdit, &QLineEdit::returnPressed, this, &TPDFFrame::GotoTypedPage);
    FTotalPagesLabel = new QLabel;
    FTotalPagesLabel->setContentsMargins(2, 0, 2, 0);

    addButton("go-first", 504, -ToTheEnd);
    addButton("go-previous", 505, -1);
    bar.Row()->addWidget(FPageEdit);
    bar.Row()->addWidget(FTotalPagesLabel);
    addButton("go-next", 506, 1);
    addButton("go-last", 507, ToTheEnd);
}

void TPDFFrame::AddSearch(TToolStrip& bar) {
    constexpr int NarrowestEdit = 70;
    constexpr int WidestEdit = 220;
    FSearchEdit = new QLineEdit;
    FSearchEdit->setObjectName("PDFFrameSearchEdit");
    FSearchEdit->setMinimumWidth(NarrowestEdit);
    FSearchEdit->setMaximumWidth(WidestEdit);
    FSearchEdit->installEventFilter(this);
    connect(FSearchEdit, &QLineEdit::returnPressed, this, [this] {
        if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
            SearchPrevious();
        else
            ExecuteEdit(TEditCommand::FindNext);
    });
    connect(FSearchEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { EnableSearchPrevious(!text.isEmpty()); });
    bar.Row()->addWidget(new QLabel(GetLocalizedString(3) + u':'));
    bar.Row()->addSpacing(GroupSpacing);
    bar.Row()->addWidget(FSearchEdit, 1);
    bar.Row()->addSpacing(GroupSpacing);
    bar.Row()->addStretch();
}

void TPDFFrame::resizeEvent(QResizeEvent*) {
    // The button shows its caption only where the bar has room for it.
    constexpr int RestOfBar = 520;
    const bool fits = width() >= RestOfBar + fontMetrics().horizontalAdvance(FSaveJPGButton->text());
    FSaveJPGButton->setToolButtonStyle(fits ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

TOpenResult TPDFFrame::OpenFile(const QString& filePath) {
    FFilePath = filePath;
    FViewer = new TVSPDFViewer(LoadPdf(
        filePath,
        [this](bool refused) {
            TPasswordForm form(this);
            if (refused)
                form.ShowRefusal();
            return form.Ask();
        },
        FileBytes));
    static_cast<QBoxLayout*>(layout())->insertWidget(0, FViewer, 1);
    FViewer->viewport()->installEventFilter(this);
    FViewer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FViewer, &QWidget::customContextMenuRequested, this, &TPDFFrame::ShowPopupMenu);
    connect(FViewer, &TVSPDFViewer::PageChanged, this, &TPDFFrame::ShowPageNumber);
    connect(FViewer, &TVSPDFViewer::SearchFinished, this, [](bool found) {
        if (!found)
            QApplication::beep();
    });
    FTotalPagesLabel->setText("/ " + QString::number(FViewer->PageCount()));
    ShowPageNumber();
    FocusFrame();
    return TOpenResult::Shown;
}

void TPDFFrame::GetFileInfo(TFileInfoGroup& group) {
    constexpr std::pair<int, const char*> Properties[] = {{96, "Author"},   {97, "Creator"},   {98, "Title"},
                                                          {319, "Subject"}, {320, "Keywords"}, {99, "Producer"}};
    group.Title = GetLocalizedString(94);
    group.AddInfo(GetLocalizedString(95) + u':', QString::number(FViewer->PageCount()));
    for (const auto& [label, key] : Properties) {
        if (const QString value = FViewer->Document().Info(key); !value.isEmpty())
            group.AddInfo(GetLocalizedString(label) + u':', value);
    }
}

bool TPDFFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FPageEdit) {
        if (event->type() == QEvent::MouseButtonRelease)
            FPageEdit->selectAll();
    } else if (watched == FSearchEdit) {
        // Escape leaves the box for the page, where the match stays selected.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            FocusFrame();
            return true;
        }
    } else if (event->type() == QEvent::MouseMove && !FSearchEdit->hasFocus() && !FPageEdit->hasFocus()) {
        FocusFrame();
    }
    return false;
}

void TPDFFrame::FocusFrame() {
    FViewer->setFocus();
}

void TPDFFrame::ZoomIn() {
    FViewer->StepZoom(1);
}

void TPDFFrame::ZoomOut() {
    FViewer->StepZoom(-1);
}

void TPDFFrame::ZoomFit() {
    FViewer->SetZoomMode(TPdfZoomMode::FitPage);
}

void TPDFFrame::ZoomActual() {
    FViewer->SetZoom(100);
}

void TPDFFrame::Rotate() {
    FViewer->RotateClockwise();
}

void TPDFFrame::SearchPrevious() {
    FViewer->FindText(FSearchEdit->text(), true);
}

void TPDFFrame::ShowPageNumber() {
    FPageEdit->setText(QString::number(FViewer->CurrentPage() + 1));
}

void TPDFFrame::GotoTypedPage() {
    bool isNumber = false;
    const int page = FPageEdit->text().toInt(&isNumber);
    if (!isNumber)
        return;
    FViewer->SetCurrentPage(std::max(page, 1) - 1);
    ShowPageNumber();
}

bool TPDFFrame::HandlesEdit(TEditCommand command) const {
    using enum TEditCommand;
    return command == Copy || command == SelectAll || command == Find || command == FindNext;
}

bool TPDFFrame::CanEdit(TEditCommand command) const {
    switch (command) {
    case TEditCommand::Copy:
        return FViewer->CanCopySelection();
    case TEditCommand::SelectAll:
        return FViewer->ViewerTool() == TViewerTool::TextSelection;
    case TEditCommand::FindNext:
        return FSearchEdit->hasFocus() || !FSearchEdit->text().isEmpty();
    default:
        return command == TEditCommand::Find;
    }
}

void TPDFFrame::ExecuteEdit(TEditCommand command) {
    if (!CanEdit(command)) {
        QApplication::beep();
    } else if (command == TEditCommand::Copy) {
        FViewer->CopySelectionToClipboard();
    } else if (command == TEditCommand::SelectAll) {
        FViewer->SelectAllText();
    } else if (command == TEditCommand::FindNext) {
        FViewer->FindText(FSearchEdit->text(), false);
    } else {
        FSearchEdit->setFocus();
        FSearchEdit->selectAll();
    }
}

void TPDFFrame::ShowPopupMenu(QPoint point) {
    QMenu menu(this);
    for (const auto& [caption, command] : {std::pair{27, TEditCommand::Copy}, {29, TEditCommand::SelectAll}})
        menu.addAction(GetLocalizedString(caption), [this, command] { ExecuteEdit(command); })
            ->setEnabled(CanEdit(command));
    menu.exec(FViewer->viewport()->mapToGlobal(point));
}

void TPDFFrame::Print() {
    // The pages bring their own margins, so they get all of the paper that the printer can reach.
    QPrinter& printer = SharedPrinter();
    const auto restore =
        qScopeGuard([&, before = printer.pageLayout()] { printer.setPageMargins(before.margins(), before.units()); });
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
    // Each page goes on paper of its own size, unless the user chose a paper.
    const TJobPaper paper(printer, PdfPaper(FViewer->Document(), FViewer->CurrentPage(), FViewer->QuarterTurns()),
                          TJobPaper::TPriority::BelowChosenPaper);
    if (!AskToPrint(this, FViewer->PageCount()))
        return;
    const int count = int(WantedPages(printer, FViewer->PageCount()).size()) * CopiesToSend(printer);
    if (!PrintPdf(FViewer->Document(), FViewer->QuarterTurns(), printer, TModalProgress(this, 508, count).Handler(),
                  paper.IsFilePaper()))
        TDlgHelper::CreateErrorDlg(this, GetLocalizedString(510), GetLocalizedString(9));
}

bool TPDFFrame::SaveAs() {
    const QString path =
        AskSavePath(this, GetLocalizedString(19), WithoutExtension(FFilePath, ".txt"), {{"Plain Text", {"txt"}}});
    bool complete = false;
    const auto save = [&] {
        TModalProgress progress(this, 509, FViewer->PageCount());
        complete = SavePdfText(FViewer->Document(), path, progress.Handler());
    };
    return !path.isEmpty() && SaveOrReport(this, path, save) && complete;
}

void TPDFFrame::SaveJPGButtonClick() {
    const int page = FViewer->CurrentPage();
    const QString path =
        AskSavePath(this, GetLocalizedString(178), "Page " + QString::number(page + 1), {{"JPEG", {"jpg"}}});
    if (path.isEmpty())
        return;
    const QImage picture = RenderPdfPage(FViewer->Document(), page, JpegDpi, FViewer->QuarterTurns());
    if (picture.isNull())
        TDlgHelper::CreateErrorDlg(this, "Error saving JPG file", GetLocalizedString(9));
    else
        SaveOrReport(this, path, [&] { SavePageAsJpeg(picture, path); });
}
