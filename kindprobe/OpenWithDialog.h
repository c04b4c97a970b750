#pragma once

#include "platform/desktop/Applications.h"

#include <QDialog>

class QListWidget;

/// Lets the user pick an installed program for a file, on desktops that have no chooser of their own.
class TOpenWithDialog : public QDialog {
    Q_OBJECT

public:
    explicit TOpenWithDialog(const QString& filePath);

    /// Starts the chosen program.
    void accept() override;

private:
    QString FFilePath;
    std::vector<TDesktopApplication> FApplications;
    QListWidget* FList;
};
