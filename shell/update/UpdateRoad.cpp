// The main window's part in an update: the checks, the way to the updater, and the notice afterwards.
#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/InputFile.h"
#include "base/Log.h"
#include "services/DlgHelper.h"
#include "services/FolderHelper.h"
#include "services/LocalizedTexts.h"
#include "services/WebAddresses.h"
#include "shell/LMXMain.h"
#include "shell/update/LMXCheckForUpdatesForm.h"
#include "shell/update/UDownloadUpdateForm.h"
#include "shell/update/UUpgradeNotificationForm.h"
#include "shell/window/StatusBar.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QToolButton>

namespace {

QString CopiedUpdaterPath() {
    return TFolderHelper::GetLMXUserFolder() + "lxupdate";
}

// The installer replaces the installed updater, so a copy is run. But an installation that the user may not change
// needs raised rights, which are never given to a file of the user's; there the installed updater runs itself.
QString PrepareUpdater(const QString& programPath) {
    const QString folder = QFileInfo(programPath).path() + "/lib";
    const QString installed = folder + "/lxupdate";
    if (!QFileInfo(folder).isWritable() || TFolderHelper::GetLMXUserFolder().isEmpty())
        return installed;
    SaveFile(CopiedUpdaterPath(), ReadFile(installed));
    QFile::setPermissions(CopiedUpdaterPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return CopiedUpdaterPath();
}

bool StartUpdater(const QString& programPath, const QString& installerPath) {
    try {
        return QProcess::startDetached(PrepareUpdater(programPath), {"/update", installerPath});
    } catch (const EError&) {
        return false;
    }
}

} // namespace

void TForm1::ConnectUpdateCommands() {
    On(TCommand::CheckForUpdatesAction, [this] { ShowUpdateDialog(false); });
    connect(FStatusBar->UpdateAvailableButton(), &QToolButton::clicked, this, [this] {
        if (!FOpening)
            ShowUpdateDialog(!LatestReleaseNotes.isEmpty());
    });
}

void TForm1::StartVersionCheck() {
    if (PreferencesHandler.Pref_AllowVersionCheck && !GlobalWebHost.isEmpty())
        connect(new TLMXVersionThread(this), &TLMXVersionThread::Complete, this, &TForm1::VersionCheckComplete);
}

void TForm1::NoteLatestVersion(const TVersionAnswer& answer) {
    LatestVersion = answer.Version;
    LatestReleaseNotes = answer.ReleaseNotes;
    FStatusBar->UpdateAvailableButton()->setVisible(answer.IsNewerThanOurs());
}

void TForm1::VersionCheckComplete(const TVersionAnswer& answer) {
    qCDebug(Log, "TForm1.VersionCheckComplete() - LatestVersion: %s", qUtf8Printable(answer.Version));
    NoteLatestVersion(answer);
    const QDate due = TINIPreferencesHandler::GetDateFromString(PreferencesHandler.Pref_UpdateCheckDate);
    // A user who is in the middle of something is asked at the next start.
    const bool isBusy = FOpening || QApplication::activeModalWidget() || !isVisible();
    if (!answer.IsNewerThanOurs() || due > QDate::currentDate() || isBusy)
        return;
    PreferencesHandler.UpdateCheckDate();
    PreferencesHandler.SavePreferencesToFile();
    ShowUpdateDialog(false);
}

void TForm1::ShowUpdateDialog(bool useLastAnswer) {
    if (!RequireWebService(this))
        return;
    const TVersionAnswer last{TWebResult::Success, LatestVersion, LatestReleaseNotes};
    TCheckForUpdatesForm dialog(this, useLastAnswer ? std::optional(last) : std::nullopt);
    const bool wanted = dialog.exec() == QDialog::Accepted;
    if (dialog.Answer())
        NoteLatestVersion(*dialog.Answer());
    if (wanted)
        InstallUpdate();
}

void TForm1::InstallUpdate() {
    const auto version = TVersionHelper::ParseVersion(LatestVersion);
    if (!version || !OfferSaveBeforeLeaving(268, 267, TMsgDlgType::Information))
        return;
    TDownloadUpdateForm download(this, *version);
    if (download.exec() != QDialog::Accepted)
        return;
    if (StartUpdater(FProgramPath, download.DownloadFilePath())) {
        close();
        return;
    }
    QFile::remove(CopiedUpdaterPath());
    TDlgHelper::CreateErrorDlg(this, GetLocalizedString(270), GetLocalizedString(269));
}

void TForm1::NotifyUpgrade() {
    QFile::remove(CopiedUpdaterPath());
    ForceForegroundWindow();
    TUpgradeNotificationForm(this).exec();
    TDlgHelper::CreateInfoDlg(this,
                              "NOTE: You may have to restart " + GlobalProgramName +
                                  " before all new features in this version are available.\n"
                                  "We apologize for the inconvenience.",
                              "Update Notice");
}
