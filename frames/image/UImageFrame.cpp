#include "frames/image/UImageFrame.h"

#include "base/Paths.h"
#include "controls/image/PageStrip.h"
#include "frames/ShellHandlers.h"
#include "frames/image/ChoicePanel.h"
#include "frames/image/ImageEditor.h"
#include "frames/image/ImageFacts.h"
#include "frames/image/ImageToolbar.h"
#include "frames/image/dialogs/PrintPreviewDialog.h"
#include "frames/image/dialogs/SaveImageDialog.h"
#include "image/io/ImageIO.h"
#include "image/io/ViewerImages.h"
#include "services/BackgroundWork.h"
#include "services/DlgHelper.h"
#include "services/FileDialogs.h"
#include "services/IconView.h"
#include "services/ImageMessages.h"
#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"
#include "services/Skin.h"
#include "services/ToolStrip.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

constexpr double LargestStepZoom = 1000;

} // namespace

void TImageFrame::SetupFrame() {
    FRespondsToZoomIn = FRespondsToZoomOut = FRespondsToZoomFit = FRespondsToActualSize = true;
    FRespondsToRotate = FRespondsToPrint = FRespondsToRedo = FRespondsToSave = FRespondsToSaveAs = true;
    ApplyViewerImageSettings();

    FView = new TDavadOvView;
    FView->setMinimumHeight(1); // In a low window, an open panel comes first.
    FView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FView, &QWidget::customContextMenuRequested, this, &TImageFrame::ShowSelectionMenu);
    connect(FView, &TDavadOvView::SelectionChanged, this, [this] {
        if (auto* owner = OwnerAs<TEditStateHandler>())
            owner->EditStateChanged();
    });
    FView->installEventFilter(this);
    FEditor = new TImageEditor(*FView);
    connect(FEditor, &TImageEditor::HistoryChanged, this, [this] { EnableRedo(FEditor->CanRedo()); });

    FToolbar = new TImageToolbar(*FView);
    FToolbar->installEventFilter(this); // Its height follows the width, and the panels' room follows its height.
    connect(FToolbar->CropButton, &QToolButton::clicked, this, &TImageFrame::Crop);
    connect(FToolbar->ResizeButton, &QToolButton::clicked, this,
            [this] { RunAdjustmentDialog(TImageCommand::ImageMenuImageSizeAction); });
    FPanels = {
        {{CreateQuickEffectsPanel(), FToolbar->QuickEffectButton}, {CreateBorderPanel(), FToolbar->BorderButton}}};

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(FToolbar);
    for (const TPanel& panel : FPanels) {
        ConnectPanel(panel);
        column->addWidget(panel.Choices);
    }
    column->addWidget(CreateDamageNotice());
    FViewRow = new QHBoxLayout;
    FViewRow->addWidget(FView, 1);
    column->addLayout(FViewRow, 1);
}

QWidget* TImageFrame::CreateDamageNotice() {
    constexpr int IconSide = 16;
    auto* strip = new TToolStrip(this);
    strip->Row()->addWidget(new TIconView(SkinIcon("message-warning"), IconSide));
    FDamageNotice = new QLabel;
    FDamageNotice->setObjectName("DamageNoticeText");
    FDamageNotice->setWordWrap(true);
    strip->Row()->addWidget(FDamageNotice, 1);
    strip->hide();
    return strip;
}

TOpenResult TImageFrame::OpenFile(const QString& filePath) {
    FFilePath = filePath;
    TViewImage image;
    TDavadOvIO io(image.Bitmap.get());
    // A photo is shown, printed and saved as it stood, and its tag then says so.
    io.Params.EnableAdjustOrientation = true;
    std::atomic<int> percent = 0;
    io.OnProgress = [&](int done) { percent = done; };
    std::atomic<bool> cancelled = false;
    const auto stop = [&] {
        cancelled = true;
        io.Abort();
    };
    try {
        RunInBackground(this,
                        [&] { FileBytes ? OpenViewerImage(io, filePath, *FileBytes) : OpenViewerImage(io, filePath); },
                        {&percent, stop});
    } catch (const EError& error) {
        if (cancelled)
            throw EError(GetLocalizedString(834));
        throw EError(LocalizedImageMessage(QString::fromUtf8(error.what())));
    }
    FParams = std::move(io.Params);
    ShowDamageNotice(FParams.IsIncomplete);
    image.Annotations = FParams.ImagingAnnot;
    FEditor->Load(image);

    if (FParams.ImageCount > 1) {
        FPageView = new TDavadOvMView(filePath, FParams.FileType, FParams.ImageCount);
        FViewRow->addWidget(FPageView);
        // Queued, so that a question is not asked in the middle of a click.
        connect(FPageView, &TDavadOvMView::ImageSelected, this, &TImageFrame::SelectPage, Qt::QueuedConnection);
    }
    if (FView->ImageSize().width() > ParentWidth || FView->ImageSize().height() > ParentHeight)
        ZoomFit();
    else
        ZoomActual();
    FocusFrame();
    return TOpenResult::Shown;
}

void TImageFrame::SelectPage(int index) {
    if (index != FPage && MayLeavePage()) {
        // As when the file is opened: a bar, and a Cancel that keeps the page on show.
        std::atomic<int> percent = 0;
        std::atomic<bool> cancelled = false;
        const auto stop = [&] {
            cancelled = true;
            FPageView->StopLoading();
        };
        try {
            TViewImage page;
            RunInBackground(this, [&] { page = FPageView->LoadPage(index, &percent); }, {&percent, stop});
            FEditor->Load(page);
            FPage = index;
            ShowDamageNotice(page.IsIncomplete);
            ClosePanels();
        } catch (const std::exception& error) {
            if (!cancelled)
                TDlgHelper::CreateErrorDlg(this, LocalizedImageMessage(QString::fromUtf8(error.what())),
                                           GlobalProgramName);
        }
    }
    FPageView->SetSelectedImage(FPage);
}

void TImageFrame::ShowDamageNotice(bool isPageIncomplete) {
    // The picture is shown as far as it could be read. Pages that the file lost stay missing on every page.
    FDamageNotice->setText(DamageNotice(FParams.IsMissingPages, isPageIncomplete));
    FDamageNotice->parentWidget()->setVisible(!FDamageNotice->text().isEmpty());
}

bool TImageFrame::MayLeavePage() {
    if (!GetShouldAskForSave())
        return true;
    const TModalResult answer = TDlgHelper::CreateYesNoCancelDlg(
        this, GetLocalizedString(11), GetLocalizedString(7) + u'?', TMsgDlgType::Confirmation);
    return answer == TModalResult::No || (answer == TModalResult::Yes && SaveAs());
}

void TImageFrame::GetFileInfo(TFileInfoGroup& group) {
    group = ImageFileInfo(FParams);
}

std::vector<TFileInfoGroup> TImageFrame::GetFurtherFileInfo() {
    std::vector<TFileInfoGroup> groups = {GetIPTCFileInfo(FParams)};
    if (LowerFileExt(FFilePath) == u".dcm" || LowerFileExt(FFilePath) == u".dicom")
        groups.push_back(GetDicomFileInfo(FParams));
    std::erase_if(groups, [](const TFileInfoGroup& group) { return group.Title.isEmpty(); });
    return groups;
}

bool TImageFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FToolbar && event->type() == QEvent::Resize)
        FitPanels();
    else if (event->type() == QEvent::Enter)
        FocusFrame();
    return false;
}

void TImageFrame::resizeEvent(QResizeEvent*) {
    FitPanels();
}

void TImageFrame::FocusFrame() {
    FView->setFocus();
}

void TImageFrame::ZoomIn() {
    if (FView->Zoom() < LargestStepZoom)
        FView->ZoomIn();
}

void TImageFrame::ZoomOut() {
    FView->ZoomOut();
}

void TImageFrame::ZoomFit() {
    FView->Fit();
}

void TImageFrame::ZoomActual() {
    FView->SetZoom(100);
}

void TImageFrame::Print() {
    const TViewImage image = FView->Image();
    TImagePrintDialog(this, *image.Bitmap, {FParams.DpiX, FParams.DpiY}).exec();
}

TIOParamsVals TImageFrame::ShownPageParams() const {
    if (FPage == 0)
        return FParams;
    TDavadOvIO reader;
    reader.Params.ImageIndex = FPage;
    if (!reader.ParamsFromFileFormat(FFilePath, FParams.FileType))
        return FParams;
    // The page was shown as its profile gives it, as the first was.
    if (FParams.InputICCProfile.IsApplied())
        reader.Params.InputICCProfile.SetApplied();
    return reader.Params;
}

bool TImageFrame::SaveAs() {
    const TViewImage image = FView->Image();
    TDavadOvIO io(image.Bitmap.get());
    io.Params = ShownPageParams();
    io.Params.ImagingAnnot = image.Annotations;
    if (image.IsTurned)
        io.Params.SetOrientation(1);
    if (FEditor->IsEdited() || FPage != 0)
        DescribeEditedImage(io);
    TSaveDavadOvDialog dialog(this, QFileInfo(FFilePath).absolutePath(), *image.Bitmap, io.Params);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString path = dialog.selectedFiles().value(0);
    bool savesPages = false;
    if (FParams.ImageCount > 1 && HoldsPages(path)) {
        const TModalResult answer = TDlgHelper::CreateYesNoCancelDlg(
            this, GetLocalizedString(930).arg(FParams.ImageCount), GlobalProgramName, TMsgDlgType::Confirmation);
        if (answer == TModalResult::Cancel)
            return false;
        savesPages = answer == TModalResult::Yes;
    } else if (FParams.ImageCount > 1) {
        TDlgHelper::CreateInfoDlg(this, GetLocalizedString(931), GlobalProgramName);
    }
    const auto save = [&] {
        try {
            RunInBackground(this, [&] {
                const bool isEdited = FEditor->IsEdited() || image.IsTurned;
                if (savesPages)
                    SaveViewerPages(FFilePath, io, FPage, isEdited, path);
                else if (const auto deep = isEdited ? nullptr : OpenDeepPicture(io, FPage, FFilePath, path))
                    SaveViewerImage(*deep, path);
                else
                    SaveViewerImage(io, path);
            });
        } catch (const EError& error) {
            throw EError(LocalizedImageMessage(QString::fromUtf8(error.what())));
        }
    };
    if (!SaveOrReport(this, path, save))
        return false;
    // The information panel is to describe the file as it is now.
    if (TDavadOvIO reader; QFileInfo(path) == QFileInfo(FFilePath) && reader.ParamsFromFile(path))
        FParams = std::move(reader.Params);
    return true;
}

bool TImageFrame::GetShouldAskForSave() const {
    return FEditor->IsEdited();
}

bool TImageFrame::HandlesEdit(TEditCommand command) const {
    return command == TEditCommand::Copy || command == TEditCommand::SelectAll || command == TEditCommand::Undo;
}

bool TImageFrame::CanEdit(TEditCommand command) const {
    return command == TEditCommand::SelectAll ||
           (command == TEditCommand::Copy ? FView->Selected() : FEditor->CanUndo());
}

void TImageFrame::ExecuteEdit(TEditCommand command) {
    if (command == TEditCommand::Copy)
        FView->CopySelection();
    else if (command == TEditCommand::SelectAll)
        FView->SelectAll();
    else
        Undo();
}

void TImageFrame::ShowSelectionMenu(QPoint point) {
    QMenu menu(this);
    menu.addAction(GetLocalizedString(27), FView, &TDavadOvView::CopySelection)->setEnabled(FView->Selected());
    menu.addAction(GetLocalizedString(29), FView, &TDavadOvView::SelectAll);
    menu.addAction(GetLocalizedString(338), FView, &TDavadOvView::DeSelect)->setEnabled(FView->Selected());
    menu.exec(FView->viewport()->mapToGlobal(point));
}
