#pragma once

#include "frames/UContentFrame.h"
#include "services/EditTarget.h"

class QLabel;
class QLineEdit;
class QToolButton;
class TToolStrip;
class TVSPDFViewer;

/// Shows a PDF document, or the preview in an iWork package.
class TPDFFrame : public TContentFrame, public IEditTarget {
    Q_OBJECT

public:
    using TContentFrame::TContentFrame;

    void SetupFrame() override;
    TOpenResult OpenFile(const QString& filePath) override;
    void GetFileInfo(TFileInfoGroup& group) override;
    void FocusFrame() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ZoomFit() override;
    void ZoomActual() override;
    void Rotate() override;
    void Print() override;
    void SearchPrevious() override;
    bool SaveAs() override;

    bool HandlesEdit(TEditCommand command) const override;
    bool CanEdit(TEditCommand command) const override;
    void ExecuteEdit(TEditCommand command) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void AddToolButtons(TToolStrip& bar);
    void AddNavigation(TToolStrip& bar);
    void AddSearch(TToolStrip& bar);
    void ShowPageNumber();
    void GotoTypedPage();
    void ShowPopupMenu(QPoint point);
    void SaveJPGButtonClick();

    QString FFilePath;
    TVSPDFViewer* FViewer = nullptr;
    QLineEdit* FPageEdit = nullptr;
    QLabel* FTotalPagesLabel = nullptr;
    QLineEdit* FSearchEdit = nullptr;
    QToolButton* FSaveJPGButton = nullptr;
};
