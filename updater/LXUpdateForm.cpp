#include "updater/LXUpdateForm.h"

#include "base/Errors.h"
#include "base/FileNames.h"
#include "services/GradientControl.h"
#include "services/ProgressIndicator.h"
#include "services/WebAddresses.h"
#include "updater/SignedInstaller.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int WatchMilliseconds = 50;

// Not a QProcess, which would kill the installer when the window closes. Zero when it cannot be started.
pid_t Spawn(const QStringList& command) {
    QByteArrayList words;
    std::vector<char*> values;
    for (const QString& word : command)
        values.push_back(words.emplaceBack(EncodeFileName(word)).data());
    values.push_back(nullptr);
    pid_t process = 0;
    return posix_spawnp(&process, values[0], nullptr, nullptr, values.data(), environ) == 0 ? process : 0;
}

} // namespace

TLXUpdateForm::TLXUpdateForm(const QStringList& parameters, TUpdaterSettings settings)
    : FSettings(std::move(settings)), InstallerPath(parameters.value(1)), FProgressIndicator(new TProgressIndicator),
      PleaseWaitLabel(new QLabel("Please wait while we install the update...")), FButtons(new QWidget) {
    setWindowTitle("Lumiscope Update");
    TGradient::FillDialog(this);
    BuildLayout();
    connect(&FWatch, &QTimer::timeout, this, &TLXUpdateForm::WatchInstaller);
    if (parameters.size() == 2)
        QTimer::singleShot(FSettings.DelayMilliseconds, this, &TLXUpdateForm::DelayThreadComplete);
    else
        QTimer::singleShot(0, this, [this] { ShowFailure(); });
}

void TLXUpdateForm::BuildLayout() {
    auto* buttons = new QHBoxLayout(FButtons);
    if (HasWebService()) {
        auto* goToSite = new QPushButton("Go to " + ProductSiteName);
        connect(goToSite, &QPushButton::clicked, this, [this] { OpenWebPage(this, HomePageAddress); });
        buttons->addWidget(goToSite);
    }
    auto* closeButton = new QPushButton("Close");
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(closeButton);

    PleaseWaitLabel->setAlignment(Qt::AlignCenter);
    auto* message = new QHBoxLayout;
    message->setAlignment(Qt::AlignHCenter);
    message->addWidget(FProgressIndicator);
    message->addWidget(PleaseWaitLabel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 6);
    column->addLayout(message, 1);
    column->addWidget(FButtons, 0, Qt::AlignHCenter);
    closeButton->setDefault(true);
    FButtons->hide();
    setMinimumSize(420, 170);
}

void TLXUpdateForm::DelayThreadComplete() {
    if (!QFileInfo(TReachablePath(InstallerPath).Path()).isFile())
        ShowFailure("The installer file could not be found.  ");
    else if (StartInstaller())
        FWatch.start(WatchMilliseconds);
    else
        ShowFailure();
}

bool TLXUpdateForm::StartInstaller() {
    QStringList command{QApplication::applicationFilePath(), InstallSwitch,
                        QFileInfo(InstallerPath).absoluteFilePath()};
    if (FSettings.RaiseRights) {
        // The raised process verifies for itself. This only spares the user a password for nothing.
        try {
            ReadVerifiedInstaller(InstallerPath, FSettings.PublisherKey);
        } catch (const EError&) {
            return false;
        }
        command.prepend("pkexec");
    }
    FInstallerProcess = Spawn(command);
    return FInstallerProcess != 0;
}

void TLXUpdateForm::WatchInstaller() {
    int status = 0;
    const pid_t ended = waitpid(FInstallerProcess, &status, WNOHANG);
    if (ended == 0)
        return;
    FWatch.stop();
    if (ended < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ShowFailure();
    unlink(EncodeFileName(InstallerPath).constData());
    close();
}

void TLXUpdateForm::ShowFailure(const QString& reason) {
    const QString site = HasWebService() ? GlobalWebHost : ProductSiteName;
    FProgressIndicator->hide();
    PleaseWaitLabel->setWordWrap(true);
    PleaseWaitLabel->setMinimumWidth(380);
    PleaseWaitLabel->setText("There was an error installing the update.  " + reason +
                             "Please either try to run the update within Lumiscope Plus again, or else visit " + site +
                             " to download and run the latest update installer manually.");
    FButtons->show();
    if (FSettings.OnFailureShown)
        FSettings.OnFailureShown(PleaseWaitLabel->text());
}
