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
    {Undo, TEditCommand::Undo},           {Cut, TEditCommand::Cut},
    {Copy, TEditCommand::Copy},           {Paste, TEditCommand::Paste},
    {SelectAll, TEditCommand::SelectAll}, {Find, TEditCommand::Find},
    {FindNext, TEditCommand::FindNext},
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
    On(Open, [this] { FileMenuOpenActionExecute(); });
    On(Print, [this] { CurrentFrame()->Print(); });
    On(PrintSetup, [this] { ShowPrintSetup(this); });
    On(PageSetup, [this] { ShowPageSetup(this); });
    On(SaveAs, [this] { CurrentFrame()->SaveAs(); });
    On(GotoFolder, [this] { TFolderHelper::GotoFileInExplorer(FViews->CurrentFileInfo().FilePath); });
    On(Preferences, [this] { FileMenuPreferencesActionExecute(); });
    On(ExportFileInfo, [this] { ExportFileInfoReport(this, FViews->CurrentFileInfo()); });
    On(Exit, [this] { close(); });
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
    FActions.Enable({PrintSetup, PageSetup, ExportFileInfo, GotoFolder, Info, Toolbar, StatusBar, NativeView, TextView,
                     HexView, IconView, FullScreen},
                    frame);
    const bool canSave = frame && frame->RespondsToSaveAs();
    FActions.Enable({SaveAs}, canSave);
    FActions.Tool(SaveAs)->setToolTip(canSave ? GetLocalizedCommand(126) : GetLocalizedString(127));
    FActions.Enable({Print}, frame && frame->RespondsToPrint());
    if (!frame)
        FActions.Enable({Redo}, false);
    EnableZoomActions();
    UpdateEditActions();
}

void TForm1::ConnectEditCommands() {
    for (const auto& [command, edit] : EditCommands)
        On(command, [this, edit = edit] { ExecuteEdit(edit, FViews->VisibleFrame()); });
    On(Redo, [this] { CurrentFrame()->Redo(); });
    On(FindPrevious, [this] { FViews->VisibleFrame()->SearchPrevious(); });
    connect(FActions.EditMenu, &QMenu::aboutToShow, this, &TForm1::UpdateEditActions);
}

void TForm1::UpdateEditActions() {
    TContentFrame* view = FOpening ? nullptr : FViews->VisibleFrame();
    for (const auto& [command, edit] : EditCommands)
        FActions[command]->setEnabled(CanExecuteEdit(edit, view));
    // The source frame searches backward by a key of its own.
    const bool searchesBackward = view != CurrentFrame() || FViews->ShownKind() != TViewerKind::SourceCode;
    FActions[FindPrevious]->setEnabled(searchesBackward && FActions[FindNext]->isEnabled());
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
            action->setEnabled(image() && (command != TImageCommand::Crop || image()->CanCrop()));
    });
}

void TForm1::ConnectHelpCommands() {
    On(UserManual, [this] { OpenWebPage(this, ManualPageAddress); });
    On(About, [this] { TAboutBox(this).exec(); });
    On(ShareOnGoogle, [this] { OpenWebPage(this, GoogleShareAddress); });
    On(ShareOnFacebook, [this] { OpenWebPage(this, FacebookShareAddress); });
}
