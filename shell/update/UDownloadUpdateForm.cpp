#include "shell/update/UDownloadUpdateForm.h"

#include "base/Errors.h"
#include "services/ByteSize.h"
#include "services/DlgHelper.h"
#include "services/FolderHelper.h"
#include "services/GradientControl.h"
#include "services/IconView.h"
#include "services/LocalizedTexts.h"
#include "services/Skin.h"
#include "services/WebAddresses.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

/// A user without a home still gets the installer, in the temporary folder.
QString DownloadFolder() {
    const QString folder = TFolderHelper::GetLMXUserFolder();
    return folder.isEmpty() ? QDir::tempPath() + u'/' : folder;
}

} // namespace

TDownloadUpdateForm::TDownloadUpdateForm(QWidget* owner, const TVersionHelper::TVersion& updateVersion)
    : QDialog(owner), FDownloadFilePath(DownloadFolder() + "lx_setup_" + TVersionHelper::ToString(updateVersion)),
      FIcon(new TIconView(ProgramIcon(), 48)), DownloadingLabel(new QLabel(GetLocalizedCommand(272))),
      FProgress(new QProgressBar), DownloadProgressLabel(new QLabel), FButton(new QPushButton(GetLocalizedString(2))) {
    setWindowTitle(GetLocalizedString(271));
    TGradient::FillDialog(this);
    BuildLayout();
    connect(FButton, &QPushButton::clicked, this, [this] { FIsReady ? accept() : reject(); });
    QTimer::singleShot(0, this, &TDownloadUpdateForm::StartDownload);
}

void TDownloadUpdateForm::BuildLayout() {
    DownloadingLabel->setWordWrap(true);
    FProgress->setTextVisible(false);
    FFooter = new QHBoxLayout;
    FFooter->addWidget(DownloadProgressLabel, 1);
    FFooter->addWidget(FButton);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setSpacing(12);
    grid->addWidget(FIcon, 0, 0, 2, 1);
    grid->addWidget(DownloadingLabel, 0, 1);
    grid->addWidget(FProgress, 1, 1);
    grid->addLayout(FFooter, 2, 1);
    setMinimumSize(440, 140);
}

void TDownloadUpdateForm::StartDownload() {
    if (QFileInfo(FDownloadFilePath).isFile())
        return ShowReady(278);
    while (!CurrentDownloadThread) {
        try {
            QDir().mkpath(DownloadFolder());
            CurrentDownloadThread =
                std::make_unique<TDownloadFileThread>(WebAddress(InstallerAddress), FDownloadFilePath);
        } catch (const EError&) {
            if (!TDlgHelper::CreateRetryCancelDlg(this, GetLocalizedString(276), GetLocalizedString(9),
                                                  TMsgDlgType::Error))
                return QDialog::reject();
        }
    }
    connect(CurrentDownloadThread.get(), &TDownloadFileThread::Progress, this, &TDownloadUpdateForm::ShowProgress);
    connect(CurrentDownloadThread.get(), &TDownloadFileThread::Complete, this, &TDownloadUpdateForm::DownloadComplete);
}

void TDownloadUpdateForm::ShowProgress(int64_t soFar, int64_t total) {
    FProgress->setValue(int(FProgress->maximum() * soFar / total));
    DownloadProgressLabel->setText(GetLocalizedString(470).arg(FormatByteSize(soFar), FormatByteSize(total)));
}

void TDownloadUpdateForm::DownloadComplete(TWebResult result) {
    if (result == TWebResult::Success)
        return ShowReady(277);
    // The message alone, in the middle, with its button below it.
    FIcon->hide();
    FProgress->hide();
    DownloadProgressLabel->hide();
    DownloadingLabel->setAlignment(Qt::AlignCenter);
    static_cast<QGridLayout*>(layout())->setRowStretch(0, 1);
    FFooter->setAlignment(FButton, Qt::AlignHCenter);
    DownloadingLabel->setText(GetLocalizedString(result == TWebResult::SocketError ? 279 : 280));
    FButton->setText(GetLocalizedString(1));
}

void TDownloadUpdateForm::ShowReady(int messageText) {
    FIsReady = true;
    FProgress->setValue(FProgress->maximum());
    DownloadingLabel->setText(GetLocalizedString(messageText));
    FButton->setText(GetLocalizedString(275));
}

void TDownloadUpdateForm::reject() {
    const QString question = GetLocalizedString(273);
    if (!TDlgHelper::CreateYesNoDlg(this, question, question, TMsgDlgType::Information))
        return;
    CurrentDownloadThread.reset();
    QDialog::reject();
}
