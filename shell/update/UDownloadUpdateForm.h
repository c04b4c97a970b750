#pragma once

#include "services/VersionHelper.h"
#include "shell/update/DownloadFileThread.h"

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QProgressBar;

/// Downloads the installer of a version, unless it is already there. Accepted means that it is to be run now.
class TDownloadUpdateForm : public QDialog {
    Q_OBJECT

public:
    TDownloadUpdateForm(QWidget* owner, const TVersionHelper::TVersion& updateVersion);

    const QString& DownloadFilePath() const { return FDownloadFilePath; }

    /// Asks first.
    void reject() override;

private:
    void BuildLayout();
    void StartDownload();
    void ShowProgress(int64_t soFar, int64_t total);
    void DownloadComplete(TWebResult result);
    void ShowReady(int messageText);

    QString FDownloadFilePath;
    std::unique_ptr<TDownloadFileThread> CurrentDownloadThread;
    bool FIsReady = false;
    QWidget* FIcon;
    QLabel* DownloadingLabel;
    QProgressBar* FProgress;
    QLabel* DownloadProgressLabel;
    QPushButton* FButton;
    QHBoxLayout* FFooter = nullptr;
};
