#include "frames/archive/UArchiveFrame.h"

#include "base/Paths.h"
#include "frames/archive/UArchiveExtractForm.h"
#include "frames/password/UPasswordForm.h"
#include "services/DlgHelper.h"
#include "services/ElidedLabel.h"
#include "services/FileDialogs.h"
#include "services/FolderHelper.h"
#include "services/LocalizedTexts.h"
#include "services/ProgressIndicator.h"
#include "services/WrappingRow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

/// How long OpenFile waits to learn whether the archive can be read. A slower listing goes on in the background.
constexpr int OpenMilliseconds = 1500;

/// The listing grows by this many lines at each turn of the event loop.
constexpr size_t ItemsAtOnce = 2000;

QString Introduction(const QString& extension) {
    if (extension == u".apk")
        return GetLocalizedString(184) + "\n\n";
    if (extension == u".jar")
        return GetLocalizedString(323) + "\n\n";
    return {};
}

QString InnerTarName(const QString& filePath, const TArchiveItem& item) {
    if (filePath.endsWith(u".deb", Qt::CaseInsensitive))
        return item.PackedName;
    const QString name = QFileInfo(filePath).completeBaseName();
    return name.endsWith(u".tar", Qt::CaseInsensitive) ? name : name + ".tar";
}

} // namespace

void TArchiveFrame::SetupFrame() {
    setBackgroundRole(QPalette::Base);
    FTitleLabel = new TElidedLabel;
    FTitleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = font();
    bold.setBold(true);
    FTitleLabel->setFont(bold);
    FIndicator = new TProgressIndicator;

    FListing = new QPlainTextEdit;
    FListing->setReadOnly(true);
    FListing->setUndoRedoEnabled(false);
    FListing->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(&FAppendTimer, &QTimer::timeout, this, &TArchiveFrame::AppendItems);

    FExtractSameFolderCheckBox = new QCheckBox(GetLocalizedString(182));
    FExtractSameFolderCheckBox->setChecked(true);
    FExtractButton = new QPushButton(GetLocalizedString(181));
    FExtractButton->setEnabled(false);
    connect(FExtractButton, &QPushButton::clicked, this, &TArchiveFrame::ExtractButtonClick);

    auto* heading = new QHBoxLayout;
    heading->addWidget(FTitleLabel, 1);
    heading->addWidget(FIndicator);
    auto* commands = new TWrappingRow;
    commands->addWidget(FExtractButton);
    commands->AllowBreak();
    commands->addWidget(FExtractSameFolderCheckBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(FListing);
    layout->addLayout(commands);
}

TOpenResult TArchiveFrame::OpenFile(const QString& filePath) {
    FTitleLabel->setText(QFileInfo(filePath).fileName() + u' ' + GetLocalizedString(180) + u':');
    FArchive.emplace(filePath);
    StartListing();

    QEventLoop loop;
    connect(this, &TArchiveFrame::Listed, &loop, &QEventLoop::quit);
    QTimer::singleShot(OpenMilliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (FListingFailed)
        throw EFileError(FListThread->Error());
    return TOpenResult::Shown;
}

void TArchiveFrame::StartListing() {
    FListThread =
        std::make_unique<TExtractThread>([this](const TArchiveProgress& progress) { FArchive->ListFiles(progress); });
    connect(FListThread.get(), &QThread::finished, this, &TArchiveFrame::ListComplete);
    FListThread->start();
}

void TArchiveFrame::ListComplete() {
    const TArchiveOutcome outcome = FListThread->Outcome();
    if (outcome == TArchiveOutcome::WrongPassword) {
        FPasswordRefused = FPasswordAsked;
        if (GetOpenPassword())
            return StartListing();
    }
    FIndicator->hide();
    FListingFailed = outcome != TArchiveOutcome::Done;
    if (FListingFailed) {
        FListing->setPlainText(GetLocalizedString(324) + "\n\n" + FListThread->Error());
    } else {
        ShowListing();
    }
    emit Listed();
}

void TArchiveFrame::ShowListing() {
    const QString& path = FArchive->FilePath();
    const size_t count = FArchive->Items().size();
    QString text = Introduction(LowerFileExt(path)) + GetLocalizedString(183) + ": " + QString::number(count) + "\n\n";
    if (count == 1 && TArchiveExtractForm::IsCompressedTarball(path)) {
        text += InnerTarName(path, FArchive->Items().front()) + "   -- " + GetLocalizedString(322);
        FItemsShown = count;
    }
    FListing->setPlainText(text);
    FExtractButton->setEnabled(true);
    FAppendTimer.start();
    AppendItems();
}

void TArchiveFrame::AppendItems() {
    const std::vector<TArchiveItem>& items = FArchive->Items();
    QString text;
    for (const size_t end = std::min(FItemsShown + ItemsAtOnce, items.size()); FItemsShown < end; ++FItemsShown)
        text += items[FItemsShown].PackedName + (items[FItemsShown].IsFolder ? "/\n" : "\n");
    QTextCursor cursor(FListing->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    if (FItemsShown == items.size())
        FAppendTimer.stop();
}

bool TArchiveFrame::GetOpenPassword() {
    TPasswordForm form(this);
    form.setWindowTitle(GetLocalizedString(326));
    if (FPasswordRefused)
        form.ShowRefusal();
    const std::optional<QString> password = form.Ask();
    FArchive->Password = password.value_or(QString());
    FPasswordAsked = password.has_value();
    FPasswordRefused = false;
    return FPasswordAsked;
}

QString TArchiveFrame::GetOutputDir(const QString& folder) const {
    QString name = QFileInfo(FArchive->FilePath()).completeBaseName();
    if (name.endsWith(u".tar"))
        name.chop(4);
    return UnusedPath(QDir(folder).filePath(SafeFileName(name, QStringLiteral("archive"))));
}

void TArchiveFrame::ExtractButtonClick() {
    if (FArchive->Items().empty())
        return TDlgHelper::CreateErrorDlg(this, GetLocalizedString(324), GetLocalizedString(325));
    if (FArchive->HasEncryptedItems() && !FPasswordAsked && !GetOpenPassword())
        return;
    const QString folder = FExtractSameFolderCheckBox->isChecked()
                               ? QFileInfo(FArchive->FilePath()).path()
                               : AskFolder(this, GetLocalizedString(185), TFolderHelper::GetUserDesktopFolder());
    if (folder.isEmpty())
        return;
    do {
        TArchiveExtractForm form(this, *FArchive, GetOutputDir(folder));
        FPasswordRefused = form.exec() == TArchiveExtractForm::WrongPassword;
    } while (FPasswordRefused && GetOpenPassword());
}
