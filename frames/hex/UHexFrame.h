#pragma once

#include "frames/UContentFrame.h"
#include "services/EditTarget.h"

#include <optional>

class THexView;
class TSearchBar;

/// The text view and the hex view that every file has beside its own. It opens FilePath in SetupFrame.
class THexFrame : public TContentFrame, public IEditTarget {
    Q_OBJECT

public:
    using TContentFrame::TContentFrame;

    /// To be called before SetupFrame.
    void SetTextViewMode() { FIsTextView = true; }

    void SetupFrame() override;
    void FocusFrame() override;
    void SearchPrevious() override;

    bool HandlesEdit(TEditCommand command) const override;
    bool CanEdit(TEditCommand command) const override;
    void ExecuteEdit(TEditCommand command) override;

    QString FilePath;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FindFirstTerm(const QString& term);
    void FindAgain(bool backward);
    void SearchFinished(bool found);

    bool FIsTextView = false;
    bool FStartOverOnMiss = false;
    std::optional<QString> LastSearchTerm;
    TSearchBar* FSearchBar = nullptr;
    QWidget* FBusy = nullptr;
    THexView* FView = nullptr;
};
