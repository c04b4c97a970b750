#pragma once

#include "frames/UContentFrame.h"
#include "readers/mail/MailMessage.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TTextControl;

/// Shows an e-mail message: its header fields, its attachments and its body.
class TEmailFrame : public TContentFrame {
    Q_OBJECT

public:
    using TContentFrame::TContentFrame;

    void SetupFrame() override;
    TOpenResult OpenFile(const QString& filePath) override;
    void FocusFrame() override;
    bool SaveAs() override;
    void Print() override;

private:
    QLineEdit* AddField(QGridLayout& grid, int label, const char* name);
    void AddAttachmentControls(QGridLayout& grid);
    void DisplayMessage();
    void DisplayAttachments();
    void SaveSelectedAttachment();
    void SaveAllAttachments();
    bool SaveAttachment(int index, const QString& path);

    QString FFilePath;
    std::unique_ptr<TMailMessage> FMessage;
    std::vector<const TMSGProperty*> FAttachments;

    QLineEdit* FFromEdit = nullptr;
    QLineEdit* FToEdit = nullptr;
    QLineEdit* FCcEdit = nullptr;
    QLineEdit* FSubjectEdit = nullptr;
    QPushButton* FSaveAllButton = nullptr;
    QLabel* FNumAttachmentsLabel = nullptr;
    QListWidget* FAttachmentList = nullptr;
    TTextControl* FBody = nullptr;
};
