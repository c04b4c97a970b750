#include "kindprobe/OpenWithDialog.h"

#include "base/FileNames.h"
#include "services/ElidedLabel.h"
#include "services/Skin.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QListWidget>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Starts the program apart from us, with the bytes of each word as they are: QProcess would turn those of a file name
/// that are not UTF-8 into others.
void StartDetached(const QStringList& command) {
    if (command.isEmpty())
        return;
    std::vector<QByteArray> words;
    for (const QString& word : command)
        words.push_back(EncodeFileName(word));
    std::vector<char*> arguments;
    for (QByteArray& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    // The grandchild is nobody's child once its parent has gone, and leaves no process behind when it ends.
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        if (fork() == 0)
            execvp(arguments[0], arguments.data());
        _exit(0);
    }
    if (child > 0)
        waitpid(child, nullptr, 0);
}

} // namespace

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
    column->addWidget(new TElidedLabel("Choose a program for " + ShownFileName(QFileInfo(filePath).fileName())));
    column->addWidget(FList);
    column->addWidget(buttons);
    resize(360, 400);
}

void TOpenWithDialog::accept() {
    if (FList->currentRow() >= 0) {
        const QStringList command = CommandToOpen(FApplications[FList->currentRow()], FFilePath);
        StartDetached(command);
    }
    QDialog::accept();
}
