#pragma once

#include <QDialog>

class QRadioButton;

/// Offers to look a file's extension up on the web, where there is a service, or to choose a program for the file.
class TUnknownFileDialog : public QDialog {
    Q_OBJECT

public:
    explicit TUnknownFileDialog(const QString& filePath);

    void PerformChosenAction() const;

private:
    QLayout* CreateBody();
    QLayout* CreateFooter();

    QString FFilePath;
    QRadioButton* FSearchChoice = nullptr;
};

/// The whole of kindprobe. With two arguments the second one's extension is looked up at once, or without a service
/// the dialog is shown for that file; otherwise the dialog is shown for the first.
void ShowUnknownFileDialog(const QStringList& arguments);
