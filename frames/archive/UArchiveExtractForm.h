#pragma once

#include "frames/archive/ExtractThread.h"

#include <QDialog>
#include <QTemporaryDir>

class TProgressPanel;

/// Extracts an archive into a new folder, showing progress. A compressed tarball takes two passes.
/// Unless the archive is damaged, an extraction that does not finish takes the folder away again.
class TArchiveExtractForm : public QDialog {
    Q_OBJECT

public:
    /// The result of exec when the password was wrong.
    static constexpr int WrongPassword = Accepted + 1;

    TArchiveExtractForm(QWidget* owner, const TDecompressArchive& archive, const QString& outputDir);

    static bool IsCompressedTarball(const QString& filePath);

    /// Asks before it cancels a pass that is running.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StartPass(int captionId, std::function<void(const TArchiveProgress&)> work);
    void Extract(const TArchiveProgress& progress);
    void Untar(const TArchiveProgress& progress) const;
    void PassComplete();
    void ReportFailure();
    void GotoFolderButtonClick();

    const TDecompressArchive& FArchive;
    QString FOutputDir;
    TProgressPanel* FPanel;
    std::optional<QTemporaryDir> FTarFolder;
    std::unique_ptr<TExtractThread> FExtractThread;
    bool FIsUntarring = false;
    bool FIsExtractComplete = false;
    bool FIsAsking = false;
    bool FPassEndedWhileAsking = false;
};
