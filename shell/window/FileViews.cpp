#include "shell/window/FileViews.h"

#include "base/Errors.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "frames/hex/UHexFrame.h"
#include "frames/icon/UIconFrame.h"
#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"
#include "services/Skin.h"
#include "shell/filetypes/DBHelper.h"
#include "shell/info/FileDetails.h"
#include "shell/info/ULeftPanelFrame.h"
#include "shell/window/MainActions.h"

#include <QPainter>
#include <QStackedWidget>

namespace {

constexpr int InfoPanelWidth = 236;
constexpr int NarrowestInfoPanel = 200;
constexpr int WidestInfoPanel = 500;

/// A line of one pixel.
class TSplitter : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

private:
    void paintEvent(QPaintEvent*) override {
        const QColor color(window()->isFullScreen() ? 0x000000 : IsDarkSkin() ? 0x222222 : 0x777777);
        QPainter(this).fillRect(contentsRect(), color);
    }
};

// These need the keyboard for themselves.
bool KeepsFocus(TViewerKind kind) {
    using enum TViewerKind;
    return kind == Text || kind == Pdf || kind == SourceCode || kind == Email;
}

} // namespace

TFileViews::TFileViews(QWidget* owner, const TMainActions& actions)
    : FOwner(owner), FActions(actions), FInfoPanel(new TLeftPanelFrame(actions[TCommand::ViewMenuInfoAction])),
      FStack(new QStackedWidget) {
    setHandleWidth(1);
    setChildrenCollapsible(false);
    FInfoPanel->setMinimumWidth(NarrowestInfoPanel);
    FInfoPanel->setMaximumWidth(WidestInfoPanel);
    FStack->setMinimumSize(NarrowestInfoPanel, 1);
    addWidget(FInfoPanel);
    addWidget(FStack);
    setStretchFactor(1, 1);
}

TFileViews::~TFileViews() {
    Close();
}

QSplitterHandle* TFileViews::createHandle() {
    return new TSplitter(orientation(), this);
}

void TFileViews::Close() {
    if (CurrentFrame())
        CurrentFrame()->TearDownFrame();
    for (const TView view : {TView::Text, TView::Hex, TView::Icon, TView::Native})
        FreeView(view);
    FView = TView::Native;
}

void TFileViews::Open(const QString& filePath, bool useDirectDraw, std::optional<TBytes> file) {
    Close();
    FInfo = {filePath};
    FInfoPanel->LayoutFileInfo(FInfo);
    const TFileDetails details(filePath);
    // A folder's name says nothing of what it is, though it may end as a file's would.
    const auto records =
        details.IsFolder ? std::nullopt : TDBHelper().GetMatchingFileInfo(LowerFileExt(filePath).mid(1));
    TFrameSettings settings{.Owner = FOwner,
                            .HasFileInfo = records && !records->empty(),
                            .UseDirectDraw = useDirectDraw,
                            .FileBytes = file};
    if (details.IsFolder)
        settings.FailureReason = GetLocalizedString(464);

    const TViewerKind kind = details.IsFolder ? TViewerKind::Default : ChooseViewerKind(filePath);
    if (!TryFrame(kind, settings) && !(kind == TViewerKind::IWork && TryFrame(TViewerKind::Image, settings)))
        TryFrame(TViewerKind::Default, settings);

    qCDebug(Log) << "Shown by" << CurrentFrame()->metaObject()->className() << settings.FailureReason;
    FInfoPanel->ShouldFocusOnMouseOver = !KeepsFocus(kind);
    FillFileInfo();
}

void TFileViews::RefillFileInfo() {
    if (CurrentFrame())
        FillFileInfo();
}

void TFileViews::ShowSavedFile(const QString& filePath) {
    for (const TView view : {TView::Text, TView::Hex, TView::Icon})
        FreeView(view);
    FInfo.FilePath = filePath;
    FillFileInfo();
}

void TFileViews::FillFileInfo() {
    const QString filePath = FInfo.FilePath;
    const TFileDetails details(filePath);
    const auto records =
        details.IsFolder ? std::nullopt : TDBHelper().GetMatchingFileInfo(LowerFileExt(filePath).mid(1));
    FInfo = {filePath};
    FInfo.AddFig(details.GeneralGroup());
    AddFrameInfo();
    FInfo.AddFig(details.AttributesGroup());
    if (records)
        FInfo.AddFig(TDBHelper::GetFigRepresentation(*records));
    FInfoPanel->LayoutFileInfo(FInfo);
}

bool TFileViews::TryFrame(TViewerKind kind, TFrameSettings& settings) {
    FActions.Enable({TCommand::EditMenuRedoAction, TCommand::SearchFindPreviousAction}, false);
    try {
        std::unique_ptr<TContentFrame> frame(CreateViewerFrame(kind, settings));
        if (!frame)
            return false;
        frame->RedoAction = FActions[TCommand::EditMenuRedoAction];
        frame->SearchPreviousAction = FActions[TCommand::SearchFindPreviousAction];
        frame->SetupFrame();
        FStack->addWidget(frame.get());
        // A frame that stands in for another is told no size, so an iWork thumbnail is always fitted to the view.
        if (settings.FailureReason.isEmpty()) {
            frame->ParentWidth = FStack->width();
            frame->ParentHeight = FStack->height();
        }
        frame->resize(FStack->size());
        // The mapping lasts only as long as the opening.
        frame->FileBytes = settings.FileBytes;
        const TOpenResult result = frame->OpenFile(FInfo.FilePath);
        frame->FileBytes.reset();
        if (result == TOpenResult::Shown) {
            FViews[size_t(TView::Native)] = frame.release();
            FShownKind = kind;
            return true;
        }
        settings.FailureReason = GetLocalizedString(421);
    } catch (const std::bad_alloc&) {
        settings.FailureReason = GetLocalizedString(422);
    } catch (const EFormatError& error) {
        // The readers speak only English.
        settings.FailureReason =
            GlobalLanguageIndex == 0 ? error.Message() : GetLocalizedString(421) + "\n(" + error.Message() + u')';
    } catch (const std::exception& error) {
        settings.FailureReason = QString::fromUtf8(error.what());
    }
    return false;
}

void TFileViews::AddFrameInfo() {
    std::vector<TFileInfoGroup> groups(1);
    try {
        CurrentFrame()->GetFileInfo(groups.front());
        std::ranges::move(CurrentFrame()->GetFurtherFileInfo(), std::back_inserter(groups));
    } catch (const std::exception& error) {
        qCDebug(Log) << "The file's information is incomplete:" << error.what();
    }
    for (TFileInfoGroup& group : groups) {
        if (!group.Title.isEmpty())
            FInfo.AddFig(std::move(group));
    }
}

TContentFrame* TFileViews::CreateSideView(TView view) const {
    if (view == TView::Icon) {
        auto* frame = new TIconFrame(FOwner);
        frame->FilePath = FInfo.FilePath;
        return frame;
    }
    auto* frame = new THexFrame(FOwner);
    frame->FilePath = FInfo.FilePath;
    if (view == TView::Text) {
        frame->setObjectName("TextContentFrame");
        frame->SetTextViewMode();
    }
    return frame;
}

void TFileViews::ShowView(TView view) {
    TContentFrame*& frame = FViews[size_t(view)];
    if (!frame) {
        frame = CreateSideView(view);
        frame->SetupFrame();
        FStack->addWidget(frame);
    }
    FView = view;
    FStack->setCurrentWidget(frame);
    frame->FocusFrame();
}

void TFileViews::FreeView(TView view) {
    delete std::exchange(FViews[size_t(view)], nullptr);
}

void TFileViews::ShowInfoPanel(bool shown) {
    FInfoPanel->setVisible(shown);
    refresh();
}

void TFileViews::ResetInfoPanelWidth() {
    setSizes({InfoPanelWidth, std::max(width() - InfoPanelWidth - handleWidth(), NarrowestInfoPanel)});
}
