#pragma once

#include "updater/Updater.h"

#include <QDialog>
#include <QTimer>

class QLabel;

/// The updater's window: it waits, has the installer run, and then closes or says that the update failed. Closing it
/// leaves a running installer alone.
class TLXUpdateForm : public QDialog {
    Q_OBJECT

public:
    /// `parameters` should be the switch and the installer's path.
    TLXUpdateForm(const QStringList& parameters, TUpdaterSettings settings);

private:
    void BuildLayout();
    void DelayThreadComplete();
    bool StartInstaller();
    void WatchInstaller();
    void ShowFailure(const QString& reason = {});

    TUpdaterSettings FSettings;
    QString InstallerPath;
    int FInstallerProcess = 0;
    QTimer FWatch;
    QWidget* FProgressIndicator;
    QLabel* PleaseWaitLabel;
    QWidget* FButtons;
};
