#include "frames/mail/UEmailFrame.h"

#include "base/FileNames.h"
#include "base/Paths.h"
#include "controls/text/DocumentPrinting.h"
#include "controls/text/TextControl.h"
#include "frames/mail/MessageDocument.h"
#include "services/DlgHelper.h"
#include "services/ElidedLabel.h"
#include "services/FileDialogs.h"
#include "services/FileIcons.h"
#include "services/LocalizedTexts.h"
#include "services/ScrollingPage.h"

#include <QAction>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int Margin = 14;
constexpr int ListHeight = 64;
constexpr int LeastBodyHeight = 160;

QLabel* Caption(int text) {
    return new QLabel(GetLocalizedString(text) + u':');
}

void ShowText(QLineEdit& edit, const QString& text) {
    edit.setText(text.simplified());
    edit.setCursorPosition(0);
}

} // namespace

void TEmailFrame::SetupFrame() {
    FRespondsToSaveAs = true;
    FRespondsToPrint = true;
    setBackgroundRole(QPalette::Base);

    auto* grid = new QGridLayout(CreateScrollingPage(this));
    grid->setContentsMargins(Margin, Margin, Margin, Margin);
    grid->setColumnStretch(2, 1);
    FFromEdit = AddField(*grid, 231, "FromEdit");
    FToEdit = AddField(*grid, 232, "ToEdit");
    FCcEdit = AddField(*grid, 233, "CcEdit");
    FSubjectEdit = AddField(*grid, 234, "SubjectEdit");
    AddAttachmentControls(*grid);

    FBody = new TTextControl;
    FBody->setFrameShape(QFrame::StyledPanel);
    FBody->setMinimumHeight(LeastBodyHeight);
    FBody->SetReadOnly(true);
    FBody->SetViewMode(TViewMode::Normal);
    const int row = grid->rowCount();
    grid->addWidget(FBody, row, 0, 1, -1);
    grid->setRowStretch(row, 1);
}

QLineEdit* TEmailFrame::AddField(QGridLayout& grid, int label, const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    const int row = grid.count() / 2;
    grid.addWidget(Caption(label), row, 0);
    grid.addWidget(edit, row, 1, 1, 2);
    return edit;
}

void TEmailFrame::AddAttachmentControls(QGridLayout& grid) {
    FSaveAllButton = new QPushButton(GetLocalizedString(8) + "...");
    connect(FSaveAllButton, &QPushButton::clicked, this, &TEmailFrame::SaveAllAttachments);
    FNumAttachmentsLabel = new TElidedLabel;
    FNumAttachmentsLabel->setObjectName("NumAttachmentsLabel");

    FAttachmentList = new QListWidget;
    FAttachmentList->setFlow(QListView::LeftToRight);
    FAttachmentList->setWrapping(true);
    FAttachmentList->setResizeMode(QListView::Adjust);
    FAttachmentList->setSpacing(2);
    FAttachmentList->setFrameShape(QFrame::NoFrame);
    FAttachmentList->setFixedHeight(ListHeight);
    FAttachmentList->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* save = new QAction(GetLocalizedString(237) + "...", FAttachmentList);
    connect(save, &QAction::triggered, this, &TEmailFrame::SaveSelectedAttachment);
    connect(FAttachmentList, &QListWidget::itemDoubleClicked, save, &QAction::trigger);
    FAttachmentList->addAction(save);

    const int row = grid.rowCount();
    grid.addWidget(Caption(236), row, 0);
    grid.addWidget(FSaveAllButton, row, 1);
    grid.addWidget(FNumAttachmentsLabel, row, 2);
    grid.addWidget(FAttachmentList, row + 1, 1, 1, 2);
}

TOpenResult TEmailFrame::OpenFile(const QString& filePath) {
    FFilePath = filePath;
    FMessage = TMailMessage::Open(filePath);
    DisplayMessage();
    FocusFrame();
    return TOpenResult::Shown;
}

void TEmailFrame::DisplayMessage() {
    const TMSGProperties& message = FMessage->Properties;
    ShowText(*FFromEdit, message.GetSenderName());
    ShowText(*FToEdit, message.GetRecipientName());
    ShowText(*FCcEdit, message.GetCC());
    ShowText(*FSubjectEdit, message.GetSubject());
    DisplayAttachments();
    FBody->SetDocument(BodyDocument(message));
}

void TEmailFrame::DisplayAttachments() {
    FAttachments = FMessage->Properties.GetAttachments();
    const int count = int(FAttachments.size());
    FSaveAllButton->setEnabled(count > 0);
    FAttachmentList->setHidden(count == 0);
    if (count > 0)
        FNumAttachmentsLabel->setText(
            QStringLiteral("(%1 %2)").arg(count).arg(GetLocalizedString(count == 1 ? 235 : 236)));
    for (int index = 0; index < count; ++index) {
        const QString name = SafeFileName(FAttachments[index]->GetAttachmentFileName(index),
                                          QStringLiteral("Attachment %1").arg(index + 1));
        FAttachmentList->addItem(new QListWidgetItem(FileIcon(name), name));
    }
}

void TEmailFrame::FocusFrame() {
    FBody->setFocus();
}

bool TEmailFrame::SaveAs() {
    const QString suggestion = WithoutExtension(FFilePath, ".eml");
    const QString path =
        AskSavePath(this, GetLocalizedString(19), suggestion, {{"E-Mail File", {"eml"}}, {"Text File", {"txt"}}});
    return !path.isEmpty() && SaveOrReport(this, path, [&] { SaveMessageAs(*FMessage, path); });
}

void TEmailFrame::Print() {
    PrintDocument(this, *HeadedDocument(FMessage->Properties), QStringLiteral("ERROR printing document"));
}

void TEmailFrame::SaveSelectedAttachment() {
    const QListWidgetItem* item = FAttachmentList->selectedItems().value(0);
    if (!item)
        return;
    const QString suggestion = QFileInfo(FFilePath).dir().filePath(item->text());
    const QString path = AskSavePath(this, GetLocalizedString(237), suggestion, {{"All Files", {}}});
    if (!path.isEmpty())
        SaveAttachment(FAttachmentList->row(item), path);
}

void TEmailFrame::SaveAllAttachments() {
    const QString folder = AskFolder(this, GetLocalizedString(339), QFileInfo(FFilePath).absolutePath());
    for (int index = 0; index < FAttachmentList->count() && !folder.isEmpty(); ++index) {
        const QString name = FAttachmentList->item(index)->text();
        const QString path = folder + u'/' + name;
        TModalResult answer = TModalResult::Yes;
        if (FileExists(path)) {
            const QString question = QStringLiteral("%1 \"%2\"?").arg(GetLocalizedString(240), name);
            answer =
                TDlgHelper::CreateYesNoCancelDlg(this, question, GetLocalizedString(241), TMsgDlgType::Confirmation);
        }
        if (answer == TModalResult::Cancel || (answer == TModalResult::Yes && !SaveAttachment(index, path)))
            return;
    }
}

bool TEmailFrame::SaveAttachment(int index, const QString& path) {
    return SaveOrReport(this, path, [&] { FMessage->Properties.SaveAttachmentToFile(index, path); });
}
