#include "frames/hex/UHexFrame.h"

#include "base/Errors.h"
#include "controls/hex/HexView.h"
#include "services/ElidedLabel.h"
#include "services/ProgressIndicator.h"
#include "services/SearchBar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

void THexFrame::SetupFrame() {
    FSearchBar = new TSearchBar;
    FSearchBar->Edit()->setObjectName("HexFrameSearchEdit");
    FBusy = new TProgressIndicator;
    FSearchBar->Row()->insertWidget(FSearchBar->Row()->count() - 1, FBusy);
    FBusy->hide();
    FView = new THexView;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(FSearchBar);
    column->addWidget(FView, 1);

    connect(FSearchBar, &TSearchBar::BackRequested, this, [this] { FindAgain(true); });
    connect(FSearchBar, &TSearchBar::ForwardRequested, this, [this] { FindAgain(false); });
    connect(FView, &THexView::SearchFinished, this, &THexFrame::SearchFinished);
    try {
        if (!QFileInfo(FilePath).isDir())
            FView->Open(FilePath, FIsTextView ? THexViewMode::Text : THexViewMode::Hex);
    } catch (const EError& error) {
        FSearchBar->Row()->addWidget(new TElidedLabel(error.Message()));
    }
}

void THexFrame::FocusFrame() {
    FView->setFocus();
}

void THexFrame::SearchPrevious() {
    FindAgain(true);
}

void THexFrame::FindFirstTerm(const QString& term) {
    if (term.isEmpty())
        return QApplication::beep();
    LastSearchTerm = term;
    FStartOverOnMiss = false;
    FBusy->show();
    FView->FindFirst(term);
}

void THexFrame::FindAgain(bool backward) {
    if (FSearchBar->Term() != LastSearchTerm)
        return FindFirstTerm(FSearchBar->Term());
    FStartOverOnMiss = !backward && FView->HasMatch();
    FBusy->show();
    FView->FindNext(backward);
}

void THexFrame::SearchFinished(bool found) {
    FBusy->hide();
    if (!found && FStartOverOnMiss)
        FindFirstTerm(*LastSearchTerm);
    else if (!found)
        QApplication::beep();
}

void THexFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape)
        return TContentFrame::keyPressEvent(event);
    FView->StopSearch();
    FBusy->hide();
    if (FSearchBar->Edit()->hasFocus())
        FocusFrame();
}

bool THexFrame::HandlesEdit(TEditCommand command) const {
    return command == TEditCommand::Find || command == TEditCommand::FindNext || command == TEditCommand::Copy;
}

bool THexFrame::CanEdit(TEditCommand command) const {
    if (command == TEditCommand::Copy)
        return FView->CanEdit(command);
    return command == TEditCommand::Find || !FSearchBar->Term().isEmpty();
}

void THexFrame::ExecuteEdit(TEditCommand command) {
    if (command == TEditCommand::Copy)
        FView->ExecuteEdit(command);
    else if (command == TEditCommand::Find)
        FSearchBar->FocusEdit();
    else
        FindAgain(false);
}
