#pragma once

#include "frames/av/ConversionPresets.h"
#include "platform/media/Encoder.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QStackedLayout;
class QTabWidget;
class TProgressPanel;

/// Converts a media file by a preset into a folder of the user's choice. It is accepted once a file was written.
class TAVConvertForm : public QDialog {
    Q_OBJECT

public:
    TAVConvertForm(QWidget* owner, const QString& filePath, bool audioOnlyConversion);

    /// During a conversion this asks whether to cancel it, and the form stays open.
    void reject() override;

private:
    enum class TState { Settings, Converting, Finished };

    QWidget* CreateSettings(bool audioOnly);
    QLayout* CreateFolderRow();
    QComboBox* AddPresetPage(TConvType type, int captionId, int selected);
    QString OutputFolder() const;
    void ChooseFolderButtonClick();
    void ConvertButtonClick();
    void StartConversion(const TMediaInfo& source, const QString& options);
    void EncoderTerminated(const QString& error);
    void AskToCancel();
    void ConvertGotoFolderButtonClick();
    void SetState(TState state);
    void ReportError(int messageId, const QString& reason);

    QString FFilePath;
    QString FOutputFilePath;
    TState FState = TState::Settings;
    std::unique_ptr<TFFEncoder> FEncoder;

    QStackedLayout* FPanels;
    TProgressPanel* FConvertPanel;
    QLineEdit* FSaveToEdit = nullptr;
    QTabWidget* FPages = nullptr;
    QComboBox* FVideoOutputComboBox = nullptr;
    QComboBox* FAudioOutputComboBox = nullptr;
};
