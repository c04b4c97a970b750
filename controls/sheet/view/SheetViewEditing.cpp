// How cells are edited in the sheet view.
#include "base/Errors.h"
#include "base/Rounding.h"
#include "controls/sheet/view/CellEditor.h"
#include "controls/sheet/view/SheetView.h"
#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"
#include "spreadsheet/engine/Workbook.h"

namespace {

constexpr int SmallestEditorFont = 11;

void RequireUnlocked(const TXLSWorksheet& sheet, int col, int row) {
    if (sheet.IsCellLocked(col, row))
        throw EError(GetLocalizedString(831));
}

} // namespace

bool TSheetView::IsEditing() const {
    return FEditor && !FEditor->isHidden();
}

bool TSheetView::HasTypedText() const {
    return IsEditing() && FEditor->IsChanged();
}

void TSheetView::CreateEditor() {
    FEditor = new TCellEditor(this);
    connect(FEditor, &TCellEditor::Cancelled, this, &TSheetView::CloseEditor);
    connect(FEditor, &TCellEditor::Accepted, this, &TSheetView::AcceptEditing);
    connect(FEditor, &QPlainTextEdit::textChanged, this, &TSheetView::EditorTextChanged);
}

void TSheetView::EditorTextChanged() {
    const QString text = FEditor->toPlainText();
    if (std::vector<TColouredReference> references = ColouredReferences(Sheet(), text); references != FReferences) {
        FReferences = std::move(references);
        update();
    }
    FEditor->ShowReferences(FReferences);
    emit EditTextChanged(text);
}

bool TSheetView::BeginEditingElsewhere() {
    return IsEditing() || BeginEditing({}, false);
}

void TSheetView::TypeText(const QString& text) {
    if (IsEditing() || BeginEditing({}, false))
        FEditor->ReplaceText(text);
}

void TSheetView::AcceptEditing(QPoint step) {
    if (EndEditing())
        MoveTo(FCursor.Step(ActiveCell(), step));
}

void TSheetView::CancelEditing() {
    if (IsEditing())
        CloseEditor();
}

QString TSheetView::EditText() const {
    return IsEditing() ? FEditor->toPlainText() : QString();
}

bool TSheetView::BeginEditing(const std::optional<QString>& replacement, bool takesFocus) {
    MoveTo(ActiveCell());
    return Change([&] {
        const auto [col, row] = ActiveCell();
        RequireUnlocked(Sheet(), col, row);
        const QString text = replacement ? *replacement : Sheet().GetEditText(col, row);
        QFont font = FLayout.Looks().Of(Sheet().StyleAt(col, row)).TextFont;
        font.setPixelSize(std::max(Round(font.pixelSize() * Zoom()), SmallestEditorFont));
        if (!FEditor)
            CreateEditor();
        FEditor->Open(WidgetRectOf({col, row}), font, text, replacement.has_value(), takesFocus);
        setFocusProxy(FEditor);
    });
}

bool TSheetView::EndEditing() {
    if (!IsEditing())
        return true;
    const auto [col, row] = ActiveCell();
    if (FEditor->IsChanged() && !Change([&] { Sheet().EnterText(col, row, FEditor->toPlainText()); }))
        return false;
    CloseEditor();
    return true;
}

void TSheetView::CloseEditor() {
    setFocusProxy(nullptr);
    if (window()->focusWidget() == FEditor)
        setFocus();
    FEditor->hide();
    FReferences.clear();
    update();
    emit EditingClosed();
}

void TSheetView::ClearSelection() {
    Change([&] {
        for (const TXLSCellArea& area : Sheet().SelectedAreas())
            Sheet().MMUCells().ForEachCell(
                area, [&](int row, const TXLSCellItem& cell) { RequireUnlocked(Sheet(), cell.Col(), row); });
        for (const TXLSCellArea& area : Sheet().SelectedAreas())
            Sheet().Edit().CelarCells(area);
        Sheet().Workbook().CalculateChanges();
    });
}

/// False, once the user has been told why, when the change throws.
bool TSheetView::Change(const std::function<void()>& change) {
    const uint64_t revision = Sheet().MMUCells().Revision();
    bool done = false;
    try {
        change();
        done = true;
    } catch (const std::exception& error) {
        TDlgHelper::CreateErrorDlg(this, QString::fromUtf8(error.what()), GetLocalizedString(9));
    }
    if (Sheet().MMUCells().Revision() != revision) {
        FLayout.CellsChanged();
        Refresh();
        AnnounceCell();
        emit Edited();
    }
    return done;
}
