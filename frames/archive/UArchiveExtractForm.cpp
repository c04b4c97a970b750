#include "frames/archive/UArchiveExtractForm.h"

#include "base/FileNames.h"
#include "controls/progress/ProgressPanel.h"
#include "services/DlgHelper.h"
#include "services/FolderHelper.h"
#include "services/LocalizedTexts.h"

#include <QBoxLayout>
#include <QDir>
#include <filesystem>

namespace {

/// Unlike QDir, this also takes away names that are not UTF-8, as some archives hold.
void RemoveFolder(const QString& path) {
    std::error_code ignored;
    std::filesystem::remove_all(EncodeFileName(path).toStdString(), ignored);
}

} // namespace

TArchiveExtractForm::TArchiveExtractForm(QWidget* owner, const TDecompressArchive& archive, const QString& outputDir)
    : QDialog(owner), FArchive(archive), FOutputDir(outputDir), FPanel(new TProgressPanel(GetLocalizedString(190))) {
    setWindowTitle(GetLocalizedString(185));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(FPanel);
    connect(FPanel, &TProgressPanel::CancelClicked, this, &TArchiveExtractForm::reject);
    connect(FPanel, &TProgressPanel::GotoFolderClicked, this, &TArchiveExtractForm::GotoFolderButtonClick);
}

bool TArchiveExtractForm::IsCompressedTarball(const QString& filePath) {
    // 7-Zip shows a Debian package as the compressed tarball of its files.
    constexpr const char* Endings[] = {".tar.gz", ".tar.bz2", ".tar.lzma", ".tar.xz", ".tar.z",
                                       ".taz",    ".tgz",     ".txz",      ".deb"};
    return std::ranges::any_of(
        Endings, [&](const char* ending) { return filePath.endsWith(QLatin1String(ending), Qt::CaseInsensitive); });
}

void TArchiveExtractForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!FExtractThread)
        StartPass(186, [this](const TArchiveProgress& progress) { Extract(progress); });
}

void TArchiveExtractForm::StartPass(int captionId, std::function<void(const TArchiveProgress&)> work) {
    FPanel->ShowWorking(GetLocalizedString(captionId));
    FExtractThread = std::make_unique<TExtractThread>(std::move(work));
    connect(FExtractThread.get(), &TExtractThread::Progress, FPanel, &TProgressPanel::SetPercent);
    connect(FExtractThread.get(), &QThread::finished, this, &TArchiveExtractForm::PassComplete);
    FExtractThread->start();
}

void TArchiveExtractForm::Extract(const TArchiveProgress& progress) {
    if (!IsCompressedTarball(FArchive.FilePath()) || FArchive.Items().size() != 1)
        return FArchive.ExtractAll(FOutputDir, progress);
    QDir().mkpath(FOutputDir);
    // In a folder of its own, the intermediate file cannot clash with a name inside it.
    if (!FTarFolder.emplace(FOutputDir + "/.untar-XXXXXX").isValid())
        throw EFileError(FTarFolder->errorString());
    FArchive.ExtractAll(FTarFolder->path(), progress);
}

void TArchiveExtractForm::Untar(const TArchiveProgress& progress) const {
    const QStringList inner = QDir(FTarFolder->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    TDecompressArchive tar(FTarFolder->filePath(inner.value(0)));
    tar.ListFiles(progress);
    if (tar.Items().empty())
        throw EFormatError("Archive is empty");
    tar.ExtractAll(FOutputDir, progress);
}

void TArchiveExtractForm::PassComplete() {
    FPassEndedWhileAsking = FIsAsking;
    if (FIsAsking || FIsExtractComplete)
        return;
    const TArchiveOutcome outcome = FExtractThread->Outcome();
    if (outcome == TArchiveOutcome::Done && FTarFolder && !std::exchange(FIsUntarring, true))
        return StartPass(328, [this](const TArchiveProgress& progress) { Untar(progress); });

    FIsExtractComplete = true;
    FTarFolder.reset();
    if (outcome == TArchiveOutcome::Done)
        return FPanel->ShowEnded(GetLocalizedString(189), true);
    // Of a damaged archive, what could be read is all that the user will ever get.
    if (outcome != TArchiveOutcome::Damaged ||
        QDir(FOutputDir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        RemoveFolder(FOutputDir);
    if (outcome == TArchiveOutcome::Damaged || outcome == TArchiveOutcome::Failed)
        ReportFailure();
    done(outcome == TArchiveOutcome::WrongPassword ? WrongPassword : int(Rejected));
}

void TArchiveExtractForm::ReportFailure() {
    FPanel->ShowEnded(GetLocalizedString(329), false);
    QStringList paragraphs = {GetLocalizedString(192) + (FIsUntarring ? ".  " + GetLocalizedString(327) : "."),
                              FExtractThread->Error()};
    if (FileExists(FOutputDir))
        paragraphs << GetLocalizedString(463).arg(QFileInfo(FOutputDir).fileName());
    TDlgHelper::CreateErrorDlg(this, paragraphs.join(u"\n\n"), GetLocalizedString(191));
}

void TArchiveExtractForm::reject() {
    if (FIsExtractComplete)
        return accept();
    FIsAsking = true;
    const bool cancel =
        TDlgHelper::CreateYesNoDlg(this, GetLocalizedString(187), GetLocalizedString(188), TMsgDlgType::Confirmation);
    FIsAsking = false;
    if (FPassEndedWhileAsking)
        PassComplete();
    if (cancel && !FIsExtractComplete) {
        FIsExtractComplete = true;
        FExtractThread.reset();
        FTarFolder.reset();
        RemoveFolder(FOutputDir);
        done(Rejected);
    }
}

void TArchiveExtractForm::GotoFolderButtonClick() {
    TFolderHelper::GotoFolderInExplorer(FOutputDir);
    if (FIsExtractComplete)
        accept();
}
