#include "kindprobe/OpenWithDialog.h"

#include "services/ElidedLabel.h"
#include "services/Skin.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>

TOpenWithDialog::TOpenWithDialog(const QString& filePath)
    : FFilePath(filePath), FApplications(ListApplications()), FList(new QListWidget) {
    setWindowTitle("Open With");
    FList->setIconSize({24, 24});
    for (const TDesktopApplication& application : FApplications)
        new QListWidgetItem(QIcon::fromTheme(application.Icon, SkinIcon("file-program")), application.Name, FList);
    FList->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* column = new QVBoxLayout(this);
    column->addWidget(new TElidedLabel("Choose a program for " + QFileInfo(filePath).fileName()));
    column->addWidget(FList);
    column->addWidget(buttons);
    resize(360, 400);
}

void TOpenWithDialog::accept() {
    if (FList->currentRow() >= 0) {
        const QStringList command = CommandToOpen(FApplications[FList->currentRow()], FFilePath);
        QProcess::startDetached(command.value(0), command.mid(1));
    }
    QDialog::accept();
}
