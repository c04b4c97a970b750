#pragma once

#include "frames/ImageCommands.h"
#include "frames/UContentFrame.h"
#include "image/core/IOParams.h"
#include "services/EditTarget.h"

class QHBoxLayout;
class QLabel;
class QToolButton;
class TChoicePanel;
class TDavadOvMView;
class TDavadOvView;
class TImageEditor;
class TImageToolbar;
enum class TEditKind;

/// Shows and edits a picture, or one page at a time of a file that has several.
class TImageFrame : public TContentFrame, public IImageCommands, public IEditTarget {
    Q_OBJECT

public:
    using TContentFrame::TContentFrame;

    void SetupFrame() override;
    TOpenResult OpenFile(const QString& filePath) override;
    void GetFileInfo(TFileInfoGroup& group) override;
    std::vector<TFileInfoGroup> GetFurtherFileInfo() override;
    void FocusFrame() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ZoomFit() override;
    void ZoomActual() override;
    void Rotate() override;
    void Print() override;
    void Redo() override;
    bool SaveAs() override;
    bool GetShouldAskForSave() const override;
    void Undo();

    bool CanCrop() const override;
    void ExecuteImageCommand(TImageCommand command) override;

    bool HandlesEdit(TEditCommand command) const override;
    bool CanEdit(TEditCommand command) const override;
    void ExecuteEdit(TEditCommand command) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The parameters of the page on show, which for any page but the first are read when they are needed.
    TIOParamsVals ShownPageParams() const;
    /// A strip of choices with the button that shows it.
    struct TPanel {
        TChoicePanel* Choices = nullptr;
        QToolButton* Button = nullptr;
    };

    TChoicePanel* CreateQuickEffectsPanel();
    TChoicePanel* CreateBorderPanel();
    void ConnectPanel(const TPanel& panel);
    void ClosePanels(const QToolButton* except = nullptr);
    void FitPanels();
    QWidget* CreateDamageNotice();
    void ShowDamageNotice(bool isPageIncomplete);
    void ShowSelectionMenu(QPoint point);
    void SelectPage(int index);
    bool MayLeavePage();
    void Crop();
    void AddShadow();
    void RunAdjustmentDialog(TImageCommand command);
    bool Edit(const std::function<void(TIEBitmap&)>& operation, TEditKind kind);

    QString FFilePath;
    TIOParamsVals FParams;
    int FPage = 0;
    TDavadOvView* FView = nullptr;
    TImageEditor* FEditor = nullptr;
    TImageToolbar* FToolbar = nullptr;
    TDavadOvMView* FPageView = nullptr;
    QHBoxLayout* FViewRow = nullptr;
    QLabel* FDamageNotice = nullptr;
    std::array<TPanel, 2> FPanels;
};
