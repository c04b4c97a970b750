#pragma once

#include "frames/UContentFrame.h"
#include "frames/source/SourceFile.h"
#include "services/FindDialog.h"

class QSplitter;
class TSyntaxTreeView;
class TToolStrip;

/// Shows and edits program source and other structured text.
class TSourceCodeFrame : public TContentFrame, public IEditTarget {
    Q_OBJECT

public:
    using TContentFrame::TContentFrame;

    void SetupFrame() override;
    TOpenResult OpenFile(const QString& filePath) override;
    void FocusFrame() override;
    void Redo() override;
    void Print() override;
    bool SaveAs() override;
    bool GetShouldAskForSave() const override;

    bool HandlesEdit(TEditCommand) const override { return true; }
    bool CanEdit(TEditCommand command) const override;
    void ExecuteEdit(TEditCommand command) override;

    /// There once a file is open.
    ISourceEditor& Editor() const { return *FEditor; }

    /// A search text has been entered.
    bool CanFindNext() const { return !FLastSearch.Text.isEmpty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddToggle(int captionId, bool checked, std::function<void(bool)> apply);
    void OpenFindDialog();
    void Search(TFindRequest request);
    void SearchAgain(bool backward);
    void ShowPopupMenu(QPoint screenPoint);
    QString SuggestedName() const;

    ISourceEditor* FEditor = nullptr;
    std::optional<TSourceFile> FFile;
    QString FSaveDialogFilename;
    TFindRequest FLastSearch;

    TToolStrip* FToolPanel = nullptr;
    QSplitter* FSplitter = nullptr;
    TSyntaxTreeView* FSyntaxTree = nullptr;
    TFindDialog* FFindDialog = nullptr;
};
