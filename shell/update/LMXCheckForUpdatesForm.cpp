#include "shell/update/LMXCheckForUpdatesForm.h"

#include "base/Log.h"
#include "services/GradientControl.h"
#include "services/LocalizedTexts.h"
#include "services/VersionHelper.h"
#include "services/WebAddresses.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

TCheckForUpdatesForm::TCheckForUpdatesForm(QWidget* owner, const std::optional<TVersionAnswer>& known)
    : QDialog(owner), TitleLabel(new QLabel(GetLocalizedString(304))),
      StatusLabel(new QLabel(GetLocalizedCommand(302))), FProgress(new QProgressBar), FNotes(new QPlainTextEdit),
      CancelButton(new QPushButton(GetLocalizedString(2))), YesButton(new QPushButton(GetLocalizedString(346))) {
    setWindowTitle(GetLocalizedString(301));
    TGradient::FillDialog(this);
    BuildLayout();
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(YesButton, &QPushButton::clicked, this, &QDialog::accept);
    if (known)
        VersionCheckComplete(*known);
    else
        connect(new TLMXVersionThread(this), &TLMXVersionThread::Complete, this,
                &TCheckForUpdatesForm::VersionCheckComplete);
}

void TCheckForUpdatesForm::BuildLayout() {
    QFont bold = font();
    bold.setBold(true);
    TitleLabel->setFont(bold);
    StatusLabel->setWordWrap(true);
    StatusLabel->setAlignment(Qt::AlignCenter);
    FProgress->setRange(0, 0);
    FProgress->setTextVisible(false);
    FNotes->setReadOnly(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    buttons->addWidget(YesButton);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(10);
    column->addWidget(TitleLabel);
    column->addWidget(StatusLabel);
    column->addWidget(FProgress);
    column->addWidget(FNotes, 1);
    column->addLayout(buttons);
    TitleLabel->hide();
    FNotes->hide();
    YesButton->hide();
    setMinimumWidth(400);
    resize(400, 130);
}

void TCheckForUpdatesForm::VersionCheckComplete(const TVersionAnswer& answer) {
    qCDebug(Log, "TCheckForUpdatesForm.VersionCheckComplete() - LatestVersion: %s", qUtf8Printable(answer.Version));
    FAnswer = answer;
    FProgress->hide();
    if (answer.ResultCode != TWebResult::Success)
        ShowOutcome(GetLocalizedString(answer.ResultCode == TWebResult::SocketError ? 308 : 309), 1);
    else if (answer.IsNewerThanOurs())
        ProcessUpdateIsAvailable();
    else
        ShowOutcome(GetLocalizedString(303) + u'.', 6);
}

void TCheckForUpdatesForm::ShowOutcome(const QString& message, int buttonText) {
    StatusLabel->setText(message);
    CancelButton->setText(GetLocalizedString(buttonText));
}

void TCheckForUpdatesForm::ProcessUpdateIsAvailable() {
    qCDebug(Log, "TCheckForUpdatesForm.ProcessUpdateIsAvailable");
    QString message = GetLocalizedString(305);
    message.replace("CURRENT_SOFTWARE_VERSION", TVersionHelper::GetShortPrintableVersion());
    message.replace("NEW_SOFTWARE_VERSION", TVersionHelper::GetPrintableVersion(FAnswer->Version));
    ShowOutcome(message + u' ' + GetLocalizedString(307), 345);
    StatusLabel->setAlignment(Qt::AlignLeft);
    const QString& notes = FAnswer->ReleaseNotes;
    FNotes->setPlainText(notes.isEmpty() ? GetLocalizedString(310) + "\n\n" + ProductSiteName : notes);
    TitleLabel->show();
    FNotes->show();
    YesButton->show();
    YesButton->setDefault(true);
    YesButton->setFocus();

    const QSize grown = minimumSizeHint().expandedTo({440, 280});
    if (isVisible())
        move(x() - (grown.width() - width()) / 2, y() - (grown.height() - height()) / 2);
    setMinimumSize(grown);
}
