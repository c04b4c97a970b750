#include "frames/text/UTextFrame.h"

#include "base/Errors.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "controls/text/ButtonBar.h"
#include "controls/text/DocumentPrinting.h"
#include "controls/text/Ruler.h"
#include "controls/text/TextStatusBar.h"
#include "frames/text/TextFiles.h"
#include "readers/documents/word/WordDocument.h"
#include "readers/documents/word/WordXDocument.h"
#include "services/BackgroundWork.h"
#include "services/LocalizedTexts.h"
#include "services/SearchBar.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

using TSummary = TWordSummaryInformation;

constexpr std::pair<int, QString TSummary::*> TextProperties[] = {{88, &TSummary::Title},
                                                                  {89, &TSummary::Subject},
                                                                  {90, &TSummary::Author},
                                                                  {91, &TSummary::Keywords},
                                                                  {92, &TSummary::Comments}};
constexpr std::pair<int, int TSummary::*> CountProperties[] = {{93, &TSummary::PageCount}, {318, &TSummary::WordCount}};

std::unique_ptr<TMSCustomWordDocument> PropertyReader(const QString& extension) {
    if (extension == u".doc")
        return std::make_unique<TMSWordDocument>();
    return extension == u".docx" ? std::make_unique<TMSWordXDocument>() : nullptr;
}

} // namespace

void TTextFrame::SetupFrame() {
    FRespondsToZoomIn = FRespondsToZoomOut = FRespondsToPrint = FRespondsToRedo = FRespondsToSaveAs = true;
    EnableRedo(false);
    FControl = new TTextControl;
    connect(&FControl->Editor(), &TTextEditor::Edited, this, [this] {
        FShouldAskForSave = true;
        EnableRedo(FControl->Document().isRedoAvailable());
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(CreateSearchPanel());
    column->addWidget(new TButtonBar(*FControl));
    column->addWidget(new TRuler(*FControl));
    column->addWidget(FControl, 1);
    column->addWidget(CreateStatusBar());
    FSearchPanel->hide();
    setFocusProxy(FControl);
}

QWidget* TTextFrame::CreateSearchPanel() {
    FSearchPanel = new TSearchBar;
    auto* done = new QPushButton(GetLocalizedString(340));
    FSearchPanel->Row()->AllowBreak();
    FSearchPanel->Row()->addWidget(done);
    connect(done, &QPushButton::clicked, this, &TTextFrame::CloseFindView);
    connect(FSearchPanel, &TSearchBar::ForwardRequested, this, &TTextFrame::ForwardButtonClick);
    connect(FSearchPanel, &TSearchBar::BackRequested, this, &TTextFrame::SearchPrevious);
    return FSearchPanel;
}

QWidget* TTextFrame::CreateStatusBar() {
    auto* bar = new TTextStatusBar(*FControl);
    for (const TViewMode mode : {TViewMode::Page, TViewMode::Normal}) {
        auto* button = new QRadioButton(GetLocalizedString(mode == TViewMode::Page ? 246 : 247));
        button->setFocusPolicy(Qt::TabFocus);
        button->setChecked(mode == FControl->ViewMode());
        connect(button, &QRadioButton::clicked, this, [this, mode] { FControl->SetViewMode(mode); });
        // Where the second button goes on in a further line, it keeps to the right as well.
        if (mode == TViewMode::Normal)
            bar->Row()->addSpacerItem(new QSpacerItem(6, 0, QSizePolicy::Expanding));
        bar->Row()->addWidget(button);
        bar->Row()->AllowBreak();
    }
    return bar;
}

TOpenResult TTextFrame::OpenFile(const QString& filePath) {
    qCDebug(Log) << "TTextFrame.OpenFile()";
    FFilePath = FSaveDialogFilename = filePath;
    std::unique_ptr<TRichDocument> document;
    RunInBackground(this, [&, home = thread()] {
        document = LoadTextDocument(filePath);
        document->moveToThread(home);
    });
    FControl->SetDocument(std::move(document));
    if (ParentWidth > 0)
        FControl->FitTextInto(ParentWidth);
    FocusFrame();
    return TOpenResult::Shown;
}

void TTextFrame::GetFileInfo(TFileInfoGroup& group) {
    const QString extension = LowerFileExt(FFilePath);
    TSummary summary;
    if (const auto reader = PropertyReader(extension)) {
        reader->FileName = FFilePath;
        reader->ParseItems = {TWordParseItem::wpiSummaryInformation};
        try {
            reader->Execute();
        } catch (const EError& error) {
            qCDebug(Log) << (extension == u".doc" ? "Exception opening MSWordDocument"
                                                  : "Exception opening MSWordXDocument")
                         << error.Message();
            return;
        }
        summary = reader->SummaryInformation;
    } else if (extension == u".rtf") {
        // An RTF file keeps its properties in its head, which the document has read.
        summary = FControl->Document().Properties();
    } else {
        return;
    }
    for (const auto& [label, text] : TextProperties)
        group.AddInfo(GetLocalizedLabel(label), (summary.*text).trimmed().isEmpty() ? "--" : summary.*text);
    for (const auto& [label, count] : CountProperties)
        if (summary.*count != 0)
            group.AddInfo(GetLocalizedLabel(label), QString::number(summary.*count));
    group.Title = GetLocalizedString(87);
}

void TTextFrame::FocusFrame() {
    FControl->setFocus();
}

void TTextFrame::ZoomIn() {
    FControl->SetZoomFactor(FControl->ZoomFactor() + TPageView::ZoomStep);
}

void TTextFrame::ZoomOut() {
    FControl->SetZoomFactor(FControl->ZoomFactor() - TPageView::ZoomStep);
}

void TTextFrame::Print() {
    // Text without paper of its own is laid out anew on the printer's meanwhile.
    FControl->KeepingPlace([&] { PrintDocument(this, FControl->Document(), GetLocalizedString(341)); });
}

void TTextFrame::Redo() {
    FControl->Editor().Redo();
}

bool TTextFrame::SaveAs() {
    const std::vector<TFileFilter> filters = TextDocumentFilters();
    QString suggestion = FSaveDialogFilename.isEmpty() ? QStringLiteral("Document") : FSaveDialogFilename;
    const QString extension = LowerFileExt(suggestion);
    auto filter = std::ranges::find(filters, QStringList(extension.mid(1)), &TFileFilter::Extensions);
    if (filter == filters.end()) {
        filter = filters.begin();
        suggestion = suggestion.chopped(extension.size()) + u'.' + filter->Extensions.first();
    }
    const QString path = AskSavePath(this, GetLocalizedString(19), suggestion, filters, int(filter - filters.begin()));
    bool complete = false;
    const auto save = [&] { complete = SaveTextDocument(FControl->Document(), path, this); };
    if (path.isEmpty() || !SaveOrReport(this, path, save) || !complete)
        return false;
    FSaveDialogFilename = path;
    // A PDF is a print of the document, which stays what it was; any other format now holds the document.
    if (LowerFileExt(path) != u".pdf") {
        FFilePath = path;
        FShouldAskForSave = false;
    }
    return true;
}

bool TTextFrame::HandlesEdit(TEditCommand) const {
    return true;
}

bool TTextFrame::CanEdit(TEditCommand command) const {
    if (FControl->HandlesEdit(command))
        return FControl->CanEdit(command);
    return command == TEditCommand::Find || CanDoFindNext || FSearchPanel->Edit()->hasFocus();
}

void TTextFrame::ExecuteEdit(TEditCommand command) {
    if (command == TEditCommand::Find)
        OpenFindView();
    else if (command == TEditCommand::FindNext)
        ForwardButtonClick();
    else
        FControl->ExecuteEdit(command);
}

void TTextFrame::OpenFindView() {
    FSearchPanel->show();
    FSearchPanel->FocusEdit();
}

void TTextFrame::CloseFindView() {
    FSearchPanel->hide();
    FocusFrame();
}

void TTextFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !FSearchPanel->isHidden())
        CloseFindView();
    else
        TContentFrame::keyPressEvent(event);
}

void TTextFrame::ForwardButtonClick() {
    Find(false);
}

void TTextFrame::SearchPrevious() {
    Find(true);
}

// The focus stays where it was: were it given to the text, the next Enter would replace the match with a line break.
void TTextFrame::Find(bool backward) {
    if (!FControl->Editor().Find(FSearchPanel->Term(), backward))
        QApplication::beep();
    CanDoFindNext = true;
    EnableSearchPrevious(true);
}
