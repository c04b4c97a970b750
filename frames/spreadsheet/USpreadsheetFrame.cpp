#include "frames/spreadsheet/USpreadsheetFrame.h"

#include "base/Log.h"
#include "base/Paths.h"
#include "controls/progress/ModalProgress.h"
#include "controls/sheet/SheetGrid.h"
#include "controls/sheet/printing/SheetPages.h"
#include "controls/sheet/view/CellEditor.h"
#include "controls/sheet/view/SheetView.h"
#include "frames/spreadsheet/USpreadsheetPrintPreviewForm.h"
#include "services/DlgHelper.h"
#include "services/FileDialogs.h"
#include "services/LocalizedTexts.h"
#include "services/Skin.h"
#include "services/ToolStrip.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

QLineEdit* CreateReadOnlyEdit(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

QLabel* CreateFunctionSign() {
    auto* sign = new QLabel(QStringLiteral("ƒx"));
    QFont font = sign->font();
    font.setBold(true);
    font.setPointSize(13);
    sign->setFont(font);
    sign->setContentsMargins(6, 0, 6, 0);
    return sign;
}

QString FormulaBarText(const TXLSWorksheet& sheet, int col, int row) {
    // A date or a time shows as it is typed, not as its serial number; a text shows as it is, without the quote
    // that the cell's editor puts before a text that would read as a number.
    const TXLSCellType type = sheet.GetCellType(col, row);
    if (type == xctFloat && sheet.IsDateTime(col, row))
        return sheet.GetEditText(col, row);
    if (type < xctFloatFormula)
        return sheet.GetAsString(col, row);
    const QString formula = u'=' + sheet.GetAsFormula(col, row);
    const bool isDynamic = sheet.SpillPartAt(col, row) != TXLSWorksheet::TSpillPart::None;
    return isDynamic || sheet.GetFormulaType(col, row) == xcftNormal ? formula : u'{' + formula + u'}';
}

/// The bar holds one line.
QString BarText(const QString& text) {
    return QString(text).remove(u'\r').replace(u'\n', u' ');
}

// A line edit shows formats only as those of text being composed: they are given to it as such, with nothing
// composed, and stay until its text changes.
void ColourReferences(QLineEdit& edit, const std::vector<TColouredReference>& references) {
    const QColor background = edit.palette().color(QPalette::Base);
    QList<QInputMethodEvent::Attribute> formats;
    for (const TColouredReference& reference : references) {
        QTextCharFormat format;
        format.setForeground(ReferenceTextColor(reference.Color, background));
        formats.append({QInputMethodEvent::TextFormat, reference.Begin - edit.cursorPosition(),
                        reference.End - reference.Begin, format});
    }
    QInputMethodEvent event(QString(), formats);
    QCoreApplication::sendEvent(&edit, &event);
}

} // namespace

void TSpreadsheetFrame::SetupFrame() {
    FRespondsToPrint = FRespondsToSaveAs = true;
    FSheetGrid = new TSheetGrid;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(CreateFormulaBar());
    column->addWidget(CreateNotice());
    column->addWidget(FSheetGrid, 1);
    connect(FSheetGrid, &TSheetGrid::CellChanged, this, &TSpreadsheetFrame::SheetGrid1CellChange);
    connect(FSheetGrid, &TSheetGrid::EditTextChanged, this, &TSpreadsheetFrame::FollowEditor);
    connect(FSheetGrid, &TSheetGrid::EditingClosed, this, [this] {
        const TXLSCellRef cell = FSheetGrid->View().ActiveCell();
        SheetGrid1CellChange(cell.Col, cell.Row);
    });
    connect(FFunctionEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { FSheetGrid->View().TypeText(text); });
    FFunctionEdit->installEventFilter(this);
    setFocusProxy(FSheetGrid);
}

QWidget* TSpreadsheetFrame::CreateFormulaBar() {
    FCellEdit = CreateReadOnlyEdit("CellEdit");
    FCellEdit->setText("A1");
    FCellEdit->setAlignment(Qt::AlignCenter);
    FCellEdit->setFixedWidth(fontMetrics().horizontalAdvance(ColRowToRefStr(XLSMaxCol, XLSMaxRow) + "00"));
    QPalette grey = FCellEdit->palette();
    grey.setColor(QPalette::Text, grey.color(QPalette::PlaceholderText));
    FCellEdit->setPalette(grey);
    FFunctionEdit = CreateReadOnlyEdit("FunctionEdit");

    auto* bar = new TToolStrip;
    bar->Row()->addWidget(FCellEdit);
    bar->Row()->addWidget(CreateFunctionSign());
    bar->Row()->addWidget(FFunctionEdit, 1);
    bar->Row()->addSpacing(4);
    QToolButton* preview = bar->AddButton("print-preview", {});
    preview->setObjectName("PrintPreviewButton");
    preview->setText(GetLocalizedString(211));
    preview->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(preview, &QToolButton::clicked, this, &TSpreadsheetFrame::PrintPreviewButtonClick);
    return bar;
}

// Once, however many parts were damaged.
QWidget* TSpreadsheetFrame::CreateNotice() {
    // A plain box layout, since a wrapped text needs its height for the width it gets.
    FNotice = new QWidget;
    FNotice->setObjectName("DamageNotice");
    FNotice->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(FNotice);
    row->setContentsMargins(6, 3, 4, 3);
    row->setSpacing(6);
    auto* sign = new QLabel;
    sign->setPixmap(SkinIcon("message-warning").pixmap(20));
    row->addWidget(sign, 0, Qt::AlignTop);
    auto* text = new QLabel;
    text->setObjectName("DamageNoticeText");
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text, 1);
    auto* close = new QToolButton;
    close->setAutoRaise(true);
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(GetLocalizedString(6));
    close->setAccessibleName(GetLocalizedString(6));
    row->addWidget(close, 0, Qt::AlignTop);
    connect(close, &QToolButton::clicked, FNotice, &QWidget::hide);
    FNotice->hide();
    return FNotice;
}

void TSpreadsheetFrame::ShowNotice() {
    const QStringList& leftOut = FSheetGrid->XLS().Manager().LeftOut;
    FNotice->findChild<QLabel*>("DamageNoticeText")->setText(GetLocalizedString(835).arg(leftOut.join(", ")));
    FNotice->setVisible(!leftOut.isEmpty());
}

TOpenResult TSpreadsheetFrame::OpenFile(const QString& filePath) {
    FSheetGrid->Read(filePath, TModalProgress(this, 830, 100).Handler());
    ShowNotice();
    FFilePath = filePath;
    FocusFrame();
    return TOpenResult::Shown;
}

void TSpreadsheetFrame::FocusFrame() {
    FSheetGrid->setFocus();
}

void TSpreadsheetFrame::SheetGrid1CellChange(int col, int row) {
    FCellEdit->setText(ColRowToRefStr(col, row));
    FFunctionEdit->clear();
    // A cell that a dynamic array spilled into shows that array's formula, greyed, as it cannot be edited there.
    // Nor can a locked cell.
    const TXLSWorksheet& sheet = FSheetGrid->CurrSheet();
    const bool isSpilled = sheet.SpillPartAt(col, row) == TXLSWorksheet::TSpillPart::Spilled;
    QPalette palette;
    if (isSpilled)
        palette.setColor(QPalette::Text, palette.color(QPalette::PlaceholderText));
    FFunctionEdit->setPalette(palette);
    // What was typed last may have left its colours.
    FFunctionEdit->setReadOnly(false);
    ColourReferences(*FFunctionEdit, {});
    FFunctionEdit->setReadOnly(isSpilled || sheet.IsCellLocked(col, row));
    try {
        FFunctionEdit->setText(BarText(FormulaBarText(FSheetGrid->CurrSheet(), col, row)));
        FFunctionEdit->setCursorPosition(0);
    } catch (const std::exception& error) {
        qCDebug(Log) << "TSpreadsheetFrame SheetGrid1CellChange Exception" << error.what();
    }
}

void TSpreadsheetFrame::FollowEditor(const QString& text) {
    const QString shown = BarText(text);
    FFunctionEdit->setPalette(QPalette());
    FFunctionEdit->setReadOnly(false);
    if (FFunctionEdit->text() != shown)
        FFunctionEdit->setText(shown);
    ColourReferences(*FFunctionEdit, FSheetGrid->View().EditedReferences());
}

// Clicking into the bar opens the cell's editor, which then takes what is typed in the bar.
bool TSpreadsheetFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FFunctionEdit || FFunctionEdit->isReadOnly())
        return false;
    if (event->type() == QEvent::FocusIn && !FSheetGrid->View().BeginEditingElsewhere())
        FSheetGrid->setFocus();
    if (event->type() == QEvent::KeyPress)
        return HandleBarKey(static_cast<QKeyEvent&>(*event));
    return false;
}

bool TSpreadsheetFrame::HandleBarKey(const QKeyEvent& event) {
    TSheetView& view = FSheetGrid->View();
    const bool isTab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
    const bool isEnter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (event.key() == Qt::Key_Escape)
        view.CancelEditing();
    else if (isTab || isEnter)
        view.AcceptEditing(StepOfKey(event));
    else
        return false;
    if (!view.IsEditing())
        FSheetGrid->setFocus();
    return true;
}

bool TSpreadsheetFrame::PreparePages() {
    TSheetView& view = FSheetGrid->View();
    return view.EndEditing() && view.Layout().MeasureRows(TModalProgress(this, 516, 100).Handler());
}

void TSpreadsheetFrame::Print() {
    if (!PreparePages())
        return;
    TSheetPages pages(FSheetGrid->View().Layout());
    PrintSheet(this, pages);
}

void TSpreadsheetFrame::PrintPreviewButtonClick() {
    if (!PreparePages())
        return;
    try {
        TSheetPages pages(FSheetGrid->View().Layout());
        TSpreadsheetPrintPreviewForm(this, pages).exec();
    } catch (const std::exception& error) {
        qCDebug(Log) << "The print preview failed:" << error.what();
        TDlgHelper::CreateErrorDlg(this, "Error opening print preview", "Print Preview Error");
    }
}

bool TSpreadsheetFrame::GetShouldAskForSave() const {
    return FSheetGrid->HasUnsavedEdits();
}

bool TSpreadsheetFrame::SaveAs() {
    if (!FSheetGrid->View().EndEditing())
        return false;
    const QString suggestion = FFilePath.chopped(ExtractFileExt(FFilePath).size()) + ".csv";
    const QString path = AskSavePath(this, GetLocalizedString(19), suggestion,
                                     {{"Comma Separated Values (CSV)", {"csv"}}, {"HTML", {"html"}}});
    if (path.isEmpty())
        return false;
    try {
        return FSheetGrid->SaveSheetAs(path, TModalProgress(this, 509, 100).Handler());
    } catch (const std::exception& error) {
        const QString failure =
            LowerFileExt(path).startsWith(u".htm") ? "Error saving HTML file" : "Error saving CSV file";
        TDlgHelper::CreateErrorDlg(this, failure + "\n\n" + QString::fromUtf8(error.what()), "Save Error");
        return false;
    }
}
