#include "frames/source/USourceCodeFrame.h"

#include "base/Paths.h"
#include "controls/source/SyntaxTreeView.h"
#include "frames/ShellHandlers.h"
#include "frames/source/SyntPreviewForm.h"
#include "services/DlgHelper.h"
#include "services/FileDialogs.h"
#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"
#include "services/ToolStrip.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>

void TSourceCodeFrame::SetupFrame() {
    FRespondsToPrint = FRespondsToRedo = FRespondsToSaveAs = true;
    EnableRedo(false);

    FToolPanel = new TToolStrip;
    AddToggle(242, false, [this](bool checked) { FSyntaxTree->setVisible(checked); });
    AddToggle(243, true, [this](bool checked) { FEditor->ShowLineNumbers(checked); });
    AddToggle(244, true, [this](bool checked) { FEditor->ShowRuler(checked); });
    AddToggle(245, false, [this](bool checked) { FEditor->EnableFolding(checked); });
    FToolPanel->Row()->addStretch();

    FSplitter = new QSplitter;
    FSplitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(FToolPanel);
    layout->addWidget(FSplitter, 1);
}

void TSourceCodeFrame::AddToggle(int captionId, bool checked, std::function<void(bool)> apply) {
    constexpr int Padding = 4;
    auto* box = new QCheckBox(GetLocalizedString(captionId));
    box->setChecked(checked);
    box->setFocusPolicy(Qt::TabFocus);
    connect(box, &QCheckBox::toggled, this, std::move(apply));
    FToolPanel->Row()->addSpacing(Padding);
    FToolPanel->Row()->addWidget(box);
    FToolPanel->Row()->addSpacing(Padding);
    FToolPanel->Row()->AllowBreak();
}

TOpenResult TSourceCodeFrame::OpenFile(const QString& filePath) {
    constexpr int TreeWidth = 180;
    FEditor = &CreateSourceEditor(this);
    FFile.emplace(filePath, *FEditor);
    FEditor->Widget()->installEventFilter(this);
    FEditor->Widget()->viewport()->installEventFilter(this);

    FSyntaxTree = new TSyntaxTreeView(*FEditor);
    FSplitter->addWidget(FSyntaxTree);
    FSplitter->addWidget(FEditor->Widget());
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({TreeWidth, 1});
    FSyntaxTree->hide();
    FEditor->OnTextChanged = [this] {
        EnableRedo(FEditor->CanRedo());
        FSyntaxTree->Invalidate();
    };
    new QShortcut(Qt::SHIFT | Qt::Key_F3, this, [this] { SearchAgain(true); });
    FocusFrame();
    return TOpenResult::Shown;
}

bool TSourceCodeFrame::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Enter)
        FocusFrame();
    if (event->type() != QEvent::ContextMenu)
        return false;
    ShowPopupMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
}

void TSourceCodeFrame::ShowPopupMenu(QPoint screenPoint) {
    using enum TEditCommand;
    QMenu menu(this);
    const auto add = [&](int captionId, TEditCommand command) {
        menu.addAction(GetLocalizedString(captionId), [this, command] { ExecuteEdit(command); })
            ->setEnabled(CanEdit(command));
    };
    add(24, Undo);
    menu.addAction(GetLocalizedString(25), [this] { Redo(); })->setEnabled(FEditor->CanRedo());
    menu.addSeparator();
    add(26, Cut);
    add(27, Copy);
    add(28, Paste);
    add(29, SelectAll);
    menu.exec(screenPoint);
}

void TSourceCodeFrame::FocusFrame() {
    FEditor->Widget()->setFocus();
}

void TSourceCodeFrame::Redo() {
    FEditor->Redo();
    EnableRedo(FEditor->CanRedo());
}

bool TSourceCodeFrame::GetShouldAskForSave() const {
    return FEditor && FEditor->Modified();
}

bool TSourceCodeFrame::CanEdit(TEditCommand command) const {
    if (command == TEditCommand::FindNext)
        return CanFindNext();
    return command == TEditCommand::Find || FEditor->CanEdit(command);
}

void TSourceCodeFrame::ExecuteEdit(TEditCommand command) {
    if (command == TEditCommand::Find)
        OpenFindDialog();
    else if (command == TEditCommand::FindNext)
        SearchAgain(false);
    else
        FEditor->ExecuteEdit(command);
    EnableRedo(FEditor->CanRedo());
}

void TSourceCodeFrame::OpenFindDialog() {
    if (!FFindDialog) {
        FFindDialog = new TFindDialog(this);
        connect(FFindDialog, &TFindDialog::FindRequested, this, &TSourceCodeFrame::Search);
        // Closing the dialog returns to the text, where the match stays selected.
        connect(FFindDialog, &QDialog::finished, this, [this] {
            window()->activateWindow();
            FocusFrame();
        });
    }
    FFindDialog->Open(FEditor->SelectedPhrase());
}

void TSourceCodeFrame::SearchAgain(bool backward) {
    FLastSearch.Backward = backward;
    Search(FLastSearch);
}

void TSourceCodeFrame::Search(TFindRequest request) {
    FLastSearch = std::move(request);
    if (CanFindNext() && !FEditor->Find(FLastSearch))
        TDlgHelper::CreateInfoDlg(this, GetLocalizedString(515).arg(FLastSearch.Text), GlobalProgramName);
}

void TSourceCodeFrame::Print() {
    TSyntPreviewForm(this, *FEditor, QFileInfo(FFile->Path()).fileName()).exec();
}

QString TSourceCodeFrame::SuggestedName() const {
    return FSaveDialogFilename.isEmpty() ? WithoutExtension(FFile->Path(), LowerFileExt(FFile->Path()))
                                         : FSaveDialogFilename;
}

bool TSourceCodeFrame::SaveAs() {
    const QString extension = LowerFileExt(FFile->Path());
    const std::vector<TFileFilter> filters = {{extension.toUpper() + " File", {extension.mid(1)}},
                                              {"Export as Rich Text", {"rtf"}},
                                              {"Export as HTML", {"html"}}};
    const QString path = AskSavePath(this, GetLocalizedString(19), SuggestedName(), filters);
    if (path.isEmpty())
        return false;
    FSaveDialogFilename = path;
    auto* sideViews = QFileInfo(path) == QFileInfo(FFile->Path()) ? OwnerAs<TRecreateTextHexViewsHandler>() : nullptr;
    if (sideViews)
        sideViews->FreeTexHexViews();
    const bool saved = SaveOrReport(this, path, [&] { FFile->SaveAs(path); });
    if (sideViews)
        sideViews->RecreateTextAndHexViews();
    return saved;
}
