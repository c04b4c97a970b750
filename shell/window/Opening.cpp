// How a file gets into the main window, and what is asked before the last one leaves it.
#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/InputFile.h"
#include "base/MappedFile.h"
#include "frames/UContentFrame.h"
#include "services/DlgHelper.h"
#include "services/FileDialogs.h"
#include "services/LocalizedTexts.h"
#include "shell/LMXMain.h"
#include "shell/window/DropPanel.h"
#include "shell/window/StatusBar.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Without "." and "..", unless dropping them would lead elsewhere, as it can behind a link to a folder.
QString FullPath(const QString& path) {
    const QString full = QDir::current().absoluteFilePath(path);
    const QString clean = QDir::cleanPath(full);
    return QFileInfo(clean).canonicalFilePath() == QFileInfo(full).canonicalFilePath() ? clean : full;
}

} // namespace

// The one mapping that the frames read the file from, made first, as it also tells whether the file can be read. A
// file that can be read but not mapped is read by the frames themselves.
std::unique_ptr<TMappedFile> TForm1::MapReadable(const QString& filePath, bool& isReadable) {
    isReadable = true;
    // A folder has a name, an icon and dates to show.
    if (QFileInfo(filePath).isDir())
        return nullptr;
    try {
        return std::make_unique<TMappedFile>(filePath);
    } catch (const EError&) {
    }
    try {
        TInputFile{filePath};
    } catch (const EError& error) {
        TDlgHelper::CreateErrorDlg(this, GetLocalizedString(462) + "\n\n" + error.Message(), GetLocalizedString(9));
        isReadable = false;
    }
    return nullptr;
}

void TForm1::OpenFile(const QString& filePath) {
    if (FOpening)
        return;
    bool isReadable = false;
    const std::unique_ptr<TMappedFile> file = MapReadable(filePath, isReadable);
    if (!isReadable)
        return;
    const QString path = FullPath(filePath);
    {
        // A frame may keep the window alive while it loads, or ask for a password.
        const QScopedValueRollback opening(FOpening, true);
        setCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([this] { unsetCursor(); });
        EnableFileActions();
        ShowFileName(path);
        ShowBarsForFile();
        FViews->Open(path, PreferencesHandler.Pref_UseDirectDraw, file ? std::optional(file->Bytes()) : std::nullopt);
    }
    if (FWindowed && FViews->ShownKind() != TViewerKind::AudioVideo) {
        FActions[TCommand::ViewMenuToolbarAction]->setChecked(true);
        FMenuBar->show();
    }
    EnableFileActions();
    ShowView(TView::Native);
    ForceForegroundWindow();
    if (FCloseAfterOpening)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TForm1::ShowFileName(const QString& path) {
    // A line break or other control character in a name would break the title bar.
    QString name = ShownFileName(QFileInfo(path).fileName());
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    setWindowTitle(name + " - " + GlobalProgramName);
    FStatusBar->ShowFile(ShownFileName(path));
}

// Also settles the layout, so that the frame can be told its size.
void TForm1::ShowBarsForFile() {
    if (FPages->currentWidget() != FViews)
        FActions[TCommand::ViewMenuToolbarAction]->setChecked(true);
    FActions[TCommand::ViewMenuInfoAction]->setChecked(!PreferencesHandler.Pref_HideInfo);
    FViews->ShowInfoPanel(!PreferencesHandler.Pref_HideInfo);
    FActions[TCommand::ViewMenuStatusBarAction]->setChecked(!PreferencesHandler.Pref_HideStatusBar && !FWindowed);
    FPages->setCurrentWidget(FViews);
    layout()->activate();
    FPages->layout()->activate();
    FViews->ResetInfoPanelWidth();
}

void TForm1::FileMenuOpenActionExecute() {
    if (!PerformSaveAsIfNeeded())
        return;
    const QString folder = CurrentFrame() ? QFileInfo(FViews->CurrentFileInfo().FilePath).path() : QString();
    const QString path = AskOpenPath(this, GetLocalizedString(17), folder, OpenDialogFilters());
    if (!path.isEmpty())
        OpenFile(path);
}

bool TForm1::AskToSave(const QString& message, const QString& title, TMsgDlgType type) {
    const TModalResult answer = TDlgHelper::CreateYesNoCancelDlg(this, message, title, type);
    return answer == TModalResult::No || (answer == TModalResult::Yes && CurrentFrame()->SaveAs());
}

bool TForm1::PerformSaveAsIfNeeded() {
    if (!CurrentFrame() || !CurrentFrame()->GetShouldAskForSave())
        return true;
    return AskToSave(GetLocalizedString(11), GetLocalizedString(7) + u'?', TMsgDlgType::Confirmation);
}

bool TForm1::IsSavableFrameOpen() const {
    using enum TViewerKind;
    const TViewerKind kind = FViews->ShownKind();
    return CurrentFrame() &&
           (kind == Text || kind == Image || kind == Spreadsheet || CurrentFrame()->GetShouldAskForSave());
}

bool TForm1::OfferSaveBeforeLeaving(int messageText, int titleText, TMsgDlgType type) {
    return !IsSavableFrameOpen() || AskToSave(GetLocalizedString(messageText), GetLocalizedString(titleText), type);
}

bool TForm1::CanAcceptDrop() const {
    return !FOpening && !QApplication::activeModalWidget() && (!CurrentFrame() || CurrentFrame()->AllowDragAndDrop());
}

// A file is opened wherever it is dropped, even on an editor that would take its path for text.
bool TForm1::HandleFileDrag(QEvent& event) {
    const QEvent::Type type = event.type();
    if (type == QEvent::DragLeave || type == QEvent::Drop)
        FDropPanel->SetHovered(false);
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto& drag = static_cast<QDropEvent&>(event);
    const QString path = LocalPathOfUrl(drag.mimeData()->urls().value(0));
    if (path.isEmpty() || drag.source())
        return false;
    drag.setDropAction(Qt::CopyAction);
    drag.setAccepted(CanAcceptDrop());
    if (drag.isAccepted() && type == QEvent::DragEnter)
        FDropPanel->SetHovered(true);
    if (drag.isAccepted() && type == QEvent::Drop) {
        // The program that the file came from is let go before anything is asked or loaded.
        QTimer::singleShot(0, this, [this, path] {
            if (PerformSaveAsIfNeeded())
                OpenFile(path);
        });
    }
    return true;
}
