// The main window's View menu: the four views, the bars, the skin and full screen.
#include "frames/UContentFrame.h"
#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"
#include "services/Skin.h"
#include "shell/LMXMain.h"
#include "shell/window/StatusBar.h"

#include <QMenuBar>

using enum TCommand;

namespace {

// In the order of TView.
constexpr TCommand ViewCommands[] = {ViewMenuNativeViewAction, ViewMenuTextViewAction, ViewMenuHexViewAction,
                                     ViewMenuIconViewAction};

constexpr struct {
    TCommand Command;
    bool (TContentFrame::*IsSupported)() const;
    void (TContentFrame::*Execute)();
} ZoomCommands[] = {
    {ViewMenuZoomOut, &TContentFrame::RespondsToZoomOut, &TContentFrame::ZoomOut},
    {ViewMenuZoomIn, &TContentFrame::RespondsToZoomIn, &TContentFrame::ZoomIn},
    {ViewMenuZoomActual, &TContentFrame::RespondsToActualSize, &TContentFrame::ZoomActual},
    {ViewMenuZoomFit, &TContentFrame::RespondsToZoomFit, &TContentFrame::ZoomFit},
    {ViewMenuRotate, &TContentFrame::RespondsToRotate, &TContentFrame::Rotate},
};

} // namespace

void TForm1::ConnectViewCommands() {
    connect(FActions[ViewMenuInfoAction], &QAction::toggled, FViews, &TFileViews::ShowInfoPanel);
    connect(FActions[ViewMenuToolbarAction], &QAction::toggled, FToolbar, &QWidget::setVisible);
    connect(FActions[ViewMenuStatusBarAction], &QAction::toggled, FStatusBar, &QWidget::setVisible);
    FActions[ViewMenuInfoAction]->setChecked(!PreferencesHandler.Pref_HideInfo);
    FActions[ViewMenuNativeViewAction]->setChecked(true);
    for (const TView view : {TView::Native, TView::Text, TView::Hex, TView::Icon})
        On(ViewCommands[size_t(view)], [this, view] { ShowView(view); });
    for (const auto& row : ZoomCommands)
        On(row.Command, [this, &row] { (CurrentFrame()->*row.Execute)(); });
    On(LightSkinAction, [this] { ChangeSkin(LightSkinName); });
    On(DarkSkinAction, [this] { ChangeSkin(DarkSkinName); });
    On(ViewMenuFullScreenAction, [this] { ToggleFullScreen(); });
    CheckCurrentSkin();
}

void TForm1::ShowView(TView view) {
    FActions[ViewCommands[size_t(view)]]->setChecked(true);
    FViews->ShowView(view);
    EnableZoomActions();
    UpdateEditActions();
}

void TForm1::EnableZoomActions() {
    for (const auto& row : ZoomCommands) {
        const bool supported = !FOpening && CurrentFrame() && (CurrentFrame()->*row.IsSupported)();
        FActions[row.Command]->setEnabled(supported);
        FActions.Tool(row.Command)->setEnabled(supported && FViews->View() == TView::Native);
    }
}

void TForm1::SwitchToTextView() {
    ShowView(TView::Text);
}

void TForm1::SwitchToHexView() {
    ShowView(TView::Hex);
}

void TForm1::FreeTexHexViews() {
    FViews->FreeView(TView::Text);
    FViews->FreeView(TView::Hex);
}

void TForm1::RecreateTextAndHexViews() {
    FreeTexHexViews();
    if (!FViews->VisibleFrame())
        ShowView(FViews->View());
}

void TForm1::ChangeSkin(const QString& skin) {
    CheckCurrentSkin();
    if (skin == GlobalSkinName ||
        !TDlgHelper::CreateYesNoDlg(this, GetLocalizedString(249), GetLocalizedString(248), TMsgDlgType::Information) ||
        !OfferSaveBeforeLeaving(251, 250, TMsgDlgType::Confirmation))
        return;
    PreferencesHandler.Pref_Skin = skin;
    Restart();
}

void TForm1::CheckCurrentSkin() {
    FActions[IsDarkSkin() ? DarkSkinAction : LightSkinAction]->setChecked(true);
}

bool TForm1::ToggleFullScreen() {
    if (CurrentFrame())
        CurrentFrame()->FullScreen();
    if (FWindowed)
        LeaveFullScreen();
    else
        EnterFullScreen();
    return true;
}

void TForm1::EnterFullScreen() {
    FWindowed = {FActions[ViewMenuStatusBarAction]->isChecked(), FActions[ViewMenuInfoAction]->isChecked(),
                 FActions[ViewMenuToolbarAction]->isChecked()};
    FActions[ViewMenuFullScreenAction]->setText(GetLocalizedString(50));
    FActions[ViewMenuFullScreenAction]->setShortcuts({Qt::Key_F11, Qt::Key_Escape});
    FActions[ViewMenuInfoAction]->setChecked(false);
    FActions[ViewMenuStatusBarAction]->setChecked(false);
    // A film gets the whole screen; any other file keeps the menus and the toolbar.
    if (FViews->ShownKind() == TViewerKind::AudioVideo) {
        FActions[ViewMenuToolbarAction]->setChecked(false);
        FMenuBar->hide();
    }
    setWindowState(Qt::WindowFullScreen);
}

void TForm1::LeaveFullScreen() {
    const TWindowedState windowed = *std::exchange(FWindowed, std::nullopt);
    FActions[ViewMenuFullScreenAction]->setText(GetLocalizedString(49));
    FActions[ViewMenuFullScreenAction]->setShortcut(Qt::Key_F11);
    for (const auto& [bar, wasShown] : {std::pair(ViewMenuStatusBarAction, windowed.StatusBar),
                                        {ViewMenuInfoAction, windowed.InfoPanel},
                                        {ViewMenuToolbarAction, windowed.Toolbar}}) {
        if (wasShown)
            FActions[bar]->setChecked(true);
    }
    FMenuBar->show();
    setWindowState(Qt::WindowNoState);
}
