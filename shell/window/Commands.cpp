// The main window's File, Edit, Image and Help menus.
#include "frames/UContentFrame.h"
#include "services/DlgHelper.h"
#include "services/FolderHelper.h"
#include "services/LocalizedTexts.h"
#include "services/Printing.h"
#include "services/WebAddresses.h"
#include "shell/LMXMain.h"
#include "shell/UAboutBox.h"
#include "shell/info/FileInfoReport.h"
#include "shell/preferences/UPreferencesForm.h"
#include "shell/window/EditActions.h"

#include <QMenu>

using enum TCommand;

namespace {

constexpr std::pair<TCommand, TEditCommand> EditCommands[] = {
    {EditMenuUndo, TEditCommand::Undo},        {EditMenuCut, TEditCommand::Cut},
    {EditMenuCopy, TEditCommand::Copy},        {EditMenuPaste, TEditCommand::Paste},
    {EditSelectAll1, TEditCommand::SelectAll}, {SearchFind1, TEditCommand::Find},
    {SearchFindNext1, TEditCommand::FindNext},
};

// No exception may travel through Qt's event loop; the user is told instead.
void OnTriggered(QAction* action, QWidget* window, std::function<void()> handler) {
    QObject::connect(action, &QAction::triggered, window, [window, handler = std::move(handler)] {
        try {
            handler();
        } catch (const std::bad_alloc&) {
            TDlgHelper::CreateErrorDlg(window, GetLocalizedString(422), GetLocalizedString(9));
        } catch (const std::exception& error) {
            TDlgHelper::CreateErrorDlg(window, QString::fromUtf8(error.what()), GetLocalizedString(9));
        }
    });
}

} // namespace

void TForm1::On(TCommand command, std::function<void()> handler) {
    OnTriggered(FActions[command], this, [this, handler = std::move(handler)] {
        if (!FOpening)
            handler();
    });
}

void TForm1::ConnectFileCommands() {
    On(FileMenuOpenAction, [this] { FileMenuOpenActionExecute(); });
    On(FileMenuPrintAction, [this] { CurrentFrame()->Print(); });
    On(FilePrintSetup1, [this] { ShowPrintSetup(this); });
    On(FilePageSetup1, [this] { ShowPageSetup(this); });
    On(FileMenuSaveAsAction, [this] {
        if (!CurrentFrame()->SaveAs())
            return;
        const QString path = CurrentFrame()->ShownFilePath();
        if (path.isEmpty() || path == FViews->CurrentFileInfo().FilePath) {
            FViews->RefillFileInfo();
            return;
        }
        ShowView(TView::Native);
        FViews->ShowSavedFile(path);
        ShowFileName(path);
    });
    On(GotoFolderAction, [this] { TFolderHelper::GotoFileInExplorer(FViews->CurrentFileInfo().FilePath); });
    On(FileMenuPreferencesAction, [this] { FileMenuPreferencesActionExecute(); });
    On(FileMenuExportFileInfoAction, [this] { ExportFileInfoReport(this, FViews->CurrentFileInfo()); });
    On(FileExit1, [this] { close(); });
}

void TForm1::FileMenuPreferencesActionExecute() {
    TPreferencesForm dialog(this, PreferencesHandler, FProgramPath);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.CopyTo(PreferencesHandler);
    const bool saved = SavePreferencesOrReport();
    dialog.PerformUpdates();
    if (saved && dialog.ShouldRestartAfterLanguageChange() && PerformSaveAsIfNeeded())
        Restart();
}

void TForm1::EnableFileActions() {
    const TContentFrame* frame = FOpening ? nullptr : CurrentFrame();
    FActions.Enable({FilePrintSetup1, FilePageSetup1, FileMenuExportFileInfoAction, GotoFolderAction,
                     ViewMenuInfoAction, ViewMenuToolbarAction, ViewMenuStatusBarAction, ViewMenuNativeViewAction,
                     ViewMenuTextViewAction, ViewMenuHexViewAction, ViewMenuIconViewAction, ViewMenuFullScreenAction},
                    frame);
    const bool canSave = frame && frame->RespondsToSaveAs();
    FActions.Enable({FileMenuSaveAsAction}, canSave);
    FActions.Tool(FileMenuSaveAsAction)->setToolTip(canSave ? GetLocalizedCommand(126) : GetLocalizedString(127));
    FActions.Enable({FileMenuPrintAction}, frame && frame->RespondsToPrint());
    if (!frame)
        FActions.Enable({EditMenuRedoAction}, false);
    EnableZoomActions();
    UpdateEditActions();
}

void TForm1::ConnectEditCommands() {
    for (const auto& [command, edit] : EditCommands)
        On(command, [this, edit = edit] { ExecuteEdit(edit, FViews->VisibleFrame()); });
    On(EditMenuRedoAction, [this] { CurrentFrame()->Redo(); });
    On(SearchFindPreviousAction, [this] { FViews->VisibleFrame()->SearchPrevious(); });
    connect(FActions.EditMenu, &QMenu::aboutToShow, this, &TForm1::UpdateEditActions);
}

void TForm1::UpdateEditActions() {
    TContentFrame* view = FOpening ? nullptr : FViews->VisibleFrame();
    for (const auto& [command, edit] : EditCommands)
        FActions[command]->setEnabled(CanExecuteEdit(edit, view));
    // The source frame searches backward by a key of its own.
    const bool searchesBackward = view != CurrentFrame() || FViews->ShownKind() != TViewerKind::SourceCode;
    FActions[SearchFindPreviousAction]->setEnabled(searchesBackward && FActions[SearchFindNext1]->isEnabled());
}

void TForm1::ConnectImageCommands() {
    const auto image = [this] { return dynamic_cast<IImageCommands*>(CurrentFrame()); };
    for (const auto& [command, action] : FActions.ImageActions()) {
        OnTriggered(action, this, [image, command = command] {
            if (image())
                image()->ExecuteImageCommand(command);
        });
    }
    connect(FActions.ImageMenu, &QMenu::aboutToShow, this, [this, image] {
        for (const auto& [command, action] : FActions.ImageActions())
            action->setEnabled(image() && (command != TImageCommand::ImageMenuCropAction || image()->CanCrop()));
        // A submenu whose items are all disabled does not open either.
        for (QAction* item : FActions.ImageMenu->actions())
            if (item->menu())
                item->setEnabled(image() != nullptr);
    });
}

void TForm1::ConnectHelpCommands() {
    On(UserManualAction, [this] { OpenWebPage(this, ManualPageAddress); });
    On(HelpAction, [this] { TAboutBox(this).exec(); });
    On(GooglePlusButton, [this] { OpenWebPage(this, GoogleShareAddress); });
    On(FBLikeButton, [this] { OpenWebPage(this, FacebookShareAddress); });
}
