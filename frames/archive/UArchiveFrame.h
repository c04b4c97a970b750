#pragma once

#include "frames/UContentFrame.h"
#include "frames/archive/ExtractThread.h"

#include <QTimer>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

/// Lists what an archive holds, and extracts it.
class TArchiveFrame : public TContentFrame {
    Q_OBJECT

public:
    using TContentFrame::TContentFrame;

    void SetupFrame() override;
    TOpenResult OpenFile(const QString& filePath) override;

signals:
    /// The archive was read, or could not be.
    void Listed();

private:
    void StartListing();
    void ListComplete();
    void ShowListing();
    void AppendItems();
    bool GetOpenPassword();
    QString GetOutputDir(const QString& folder) const;
    void ExtractButtonClick();

    std::optional<TDecompressArchive> FArchive;
    std::unique_ptr<TExtractThread> FListThread;
    bool FListingFailed = false;
    bool FPasswordAsked = false;
    bool FPasswordRefused = false;
    QTimer FAppendTimer;
    size_t FItemsShown = 0;

    QLabel* FTitleLabel = nullptr;
    QWidget* FIndicator = nullptr;
    QPlainTextEdit* FListing = nullptr;
    QCheckBox* FExtractSameFolderCheckBox = nullptr;
    QPushButton* FExtractButton = nullptr;
};
