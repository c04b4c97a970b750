#include "frames/av/UAVConvertForm.h"

#include "base/Errors.h"
#include "base/Paths.h"
#include "controls/progress/ProgressPanel.h"
#include "services/DlgHelper.h"
#include "services/FileDialogs.h"
#include "services/FolderHelper.h"
#include "services/LocalizedTexts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabWidget>

TAVConvertForm::TAVConvertForm(QWidget* owner, const QString& filePath, bool audioOnlyConversion)
    : QDialog(owner), FFilePath(filePath), FPanels(new QStackedLayout(this)),
      FConvertPanel(new TProgressPanel(GetLocalizedString(208))) {
    setWindowTitle(GetLocalizedString(audioOnlyConversion ? 196 : 514));
    FPanels->setSizeConstraint(QLayout::SetFixedSize);
    FPanels->addWidget(CreateSettings(audioOnlyConversion));
    FPanels->addWidget(FConvertPanel);
    connect(FConvertPanel, &TProgressPanel::CancelClicked, this, &TAVConvertForm::reject);
    connect(FConvertPanel, &TProgressPanel::GotoFolderClicked, this, &TAVConvertForm::ConvertGotoFolderButtonClick);
}

QWidget* TAVConvertForm::CreateSettings(bool audioOnly) {
    constexpr int PagesWidth = 440;
    FPages = new QTabWidget;
    FPages->setMinimumWidth(PagesWidth);
    if (!audioOnly)
        FVideoOutputComboBox = AddPresetPage(TConvType::Video, 197, 0);
    FAudioOutputComboBox = AddPresetPage(TConvType::Audio, 198, 2);

    auto* buttons = new QDialogButtonBox;
    QPushButton* convertButton = buttons->addButton(GetLocalizedString(202), QDialogButtonBox::AcceptRole);
    buttons->addButton(GetLocalizedString(2), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TAVConvertForm::ConvertButtonClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &TAVConvertForm::reject);

    auto* settings = new QWidget(this);
    auto* layout = new QVBoxLayout(settings);
    layout->addLayout(CreateFolderRow());
    layout->addWidget(FPages);
    layout->addWidget(buttons);
    convertButton->setDefault(true);
    convertButton->setFocus();
    return settings;
}

QLayout* TAVConvertForm::CreateFolderRow() {
    constexpr int ChooseButtonWidth = 36;
    // Beside the file, unless that folder cannot be written.
    const QString ownFolder = QFileInfo(FFilePath).absolutePath();
    FSaveToEdit = new QLineEdit(QFileInfo(ownFolder).isWritable() ? ownFolder : TFolderHelper::GetMyVideosFolder());
    auto* chooseButton = new QPushButton("...");
    chooseButton->setFixedWidth(ChooseButtonWidth);
    connect(chooseButton, &QPushButton::clicked, this, &TAVConvertForm::ChooseFolderButtonClick);
    auto* gotoButton = new QPushButton(GetLocalizedString(200));
    connect(gotoButton, &QPushButton::clicked, this, [this] { TFolderHelper::GotoFolderInExplorer(OutputFolder()); });

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(GetLocalizedString(199) + u':'));
    row->addWidget(FSaveToEdit, 1);
    row->addWidget(chooseButton);
    row->addWidget(gotoButton);
    return row;
}

QComboBox* TAVConvertForm::AddPresetPage(TConvType type, int captionId, int selected) {
    auto* list = new QComboBox;
    for (const TAVConvObj& preset : ConversionPresets(type))
        list->addItem(preset.Caption);
    list->setMaxVisibleItems(list->count());
    list->setCurrentIndex(selected);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(GetLocalizedString(201) + u':'));
    layout->addWidget(list);
    FPages->addTab(page, GetLocalizedString(captionId));
    return list;
}

QString TAVConvertForm::OutputFolder() const {
    // A folder typed in counts from the file's own.
    return QDir(QFileInfo(FFilePath).absolutePath()).absoluteFilePath(QDir::cleanPath(FSaveToEdit->text().trimmed()));
}

void TAVConvertForm::ChooseFolderButtonClick() {
    const QString typed = OutputFolder();
    const QString folder = AskFolder(this, GetLocalizedString(199),
                                     QFileInfo(typed).isDir() ? typed : TFolderHelper::GetUserDesktopFolder());
    if (!folder.isEmpty())
        FSaveToEdit->setText(folder);
}

void TAVConvertForm::ConvertButtonClick() {
    const bool audio = FPages->currentWidget() == FAudioOutputComboBox->parentWidget();
    const TAVConvObj preset = audio ? ConversionPresets(TConvType::Audio)[FAudioOutputComboBox->currentIndex()]
                                    : ConversionPresets(TConvType::Video)[FVideoOutputComboBox->currentIndex()];
    if (!QFileInfo(OutputFolder()).isDir())
        return ReportError(333, QStringLiteral("The folder \"%1\" does not exist.").arg(OutputFolder()));
    const QString base = QDir(OutputFolder()).filePath(QFileInfo(FFilePath).completeBaseName());
    FOutputFilePath = UnusedPath(base, preset.FileExt);
    TMediaInfo source;
    try {
        source = ProbeMedia(FFilePath);
    } catch (const EError& error) {
        return ReportError(331, error.Message());
    }
    // Into an MP3 file, ffmpeg would otherwise encode every frame of a film as a cover picture.
    const QString options = preset.Opts + u' ' + TrackOptions(preset, source);
    StartConversion(source, audio && source.HasMovingPicture() ? options + " -vn" : options);
}

void TAVConvertForm::StartConversion(const TMediaInfo& source, const QString& options) {
    try {
        FEncoder = std::make_unique<TFFEncoder>(source, FOutputFilePath, options);
    } catch (const EError& error) {
        return ReportError(333, error.Message());
    }
    connect(FEncoder.get(), &TFFEncoder::Progress, FConvertPanel, &TProgressPanel::SetPercent);
    connect(FEncoder.get(), &TFFEncoder::Terminated, this, &TAVConvertForm::EncoderTerminated, Qt::QueuedConnection);
    FConvertPanel->ShowWorking(GetLocalizedString(207));
    SetState(TState::Converting);
}

void TAVConvertForm::EncoderTerminated(const QString& error) {
    FEncoder.reset();
    SetState(error.isEmpty() ? TState::Finished : TState::Settings);
    if (error.isEmpty())
        FConvertPanel->ShowEnded(GetLocalizedString(210), true);
    else
        ReportError(333, error);
}

void TAVConvertForm::reject() {
    if (FState == TState::Converting)
        AskToCancel();
    else
        done(FState == TState::Finished ? Accepted : Rejected);
}

void TAVConvertForm::AskToCancel() {
    FEncoder->Pause();
    const bool cancel = TDlgHelper::CreateYesNoDlg(this, GetLocalizedString(209), GetLocalizedString(2) + u'?',
                                                   TMsgDlgType::Information);
    // The program may have ended just before it was paused.
    if (FState != TState::Converting)
        return;
    if (!cancel)
        return FEncoder->Resume();
    FEncoder.reset();
    SetState(TState::Settings);
}

void TAVConvertForm::ConvertGotoFolderButtonClick() {
    if (FState != TState::Finished)
        return TFolderHelper::GotoFolderInExplorer(OutputFolder());
    TFolderHelper::GotoFileInExplorer(FOutputFilePath);
    accept();
}

void TAVConvertForm::SetState(TState state) {
    FState = state;
    FPanels->setCurrentIndex(state == TState::Settings ? 0 : 1);
}

void TAVConvertForm::ReportError(int messageId, const QString& reason) {
    TDlgHelper::CreateErrorDlg(this, GetLocalizedString(messageId) + "\n\n" + reason, GetLocalizedString(332));
}
