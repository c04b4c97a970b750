#pragma once

#include "frames/UContentFrame.h"
#include "services/EditTarget.h"

class TSearchBar;
class TTextControl;

/// Shows and edits plain-text and word-processing documents.
class TTextFrame : public TContentFrame, public IEditTarget {
    Q_OBJECT

public:
    using TContentFrame::TContentFrame;

    void SetupFrame() override;
    TOpenResult OpenFile(const QString& filePath) override;
    void GetFileInfo(TFileInfoGroup& group) override;
    void FocusFrame() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void Print() override;
    void Redo() override;
    void SearchPrevious() override;
    bool SaveAs() override;
    bool GetShouldAskForSave() const override { return FShouldAskForSave; }
    QString ShownFilePath() const override { return FFilePath; }

    bool HandlesEdit(TEditCommand command) const override;
    bool CanEdit(TEditCommand command) const override;
    void ExecuteEdit(TEditCommand command) override;

    void OpenFindView();
    void ForwardButtonClick();

    /// True once a search has run.
    bool CanDoFindNext = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* CreateSearchPanel();
    QWidget* CreateStatusBar();
    void CloseFindView();
    void Find(bool backward);

    TTextControl* FControl = nullptr;
    TSearchBar* FSearchPanel = nullptr;
    QString FFilePath;
    QString FSaveDialogFilename; ///< The opened file, and then the one saved last.
    bool FShouldAskForSave = false;
};
