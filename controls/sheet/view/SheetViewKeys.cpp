// What the keys do in the sheet view.
#include "controls/sheet/view/CellEditor.h"
#include "controls/sheet/view/SheetView.h"

#include <QKeyEvent>

void TSheetView::keyPressEvent(QKeyEvent* event) {
    if (IsEditing())
        return event->ignore();
    if (HandleCommandKey(*event) || HandleMoveKey(*event))
        return;
    const bool isShortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!isShortcut && !event->text().isEmpty() && event->text().front().isPrint())
        BeginEditing(event->text());
    else
        QWidget::keyPressEvent(event);
}

void TSheetView::inputMethodEvent(QInputMethodEvent* event) {
    if (!IsEditing() && !event->commitString().isEmpty())
        BeginEditing(event->commitString());
}

void TSheetView::SelectSheet() {
    FCursor.Widen(TSelectionUnit::Sheet);
    update();
}

bool TSheetView::HandleCommandKey(const QKeyEvent& event) {
    const auto widen = [&](TSelectionUnit unit) {
        FCursor.Widen(unit);
        update();
    };
    const QKeyCombination key(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key()));
    if (key == QKeyCombination(Qt::Key_F2))
        BeginEditing();
    else if (key == QKeyCombination(Qt::Key_Backspace))
        BeginEditing(QString());
    else if (key == QKeyCombination(Qt::Key_Delete))
        ClearSelection();
    else if (key == (Qt::CTRL | Qt::Key_A))
        SelectSheet();
    else if (key == (Qt::CTRL | Qt::Key_Space))
        widen(TSelectionUnit::Columns);
    else if (key == (Qt::SHIFT | Qt::Key_Space))
        widen(TSelectionUnit::Rows);
    else if (key == (Qt::CTRL | Qt::Key_PageUp) || key == (Qt::CTRL | Qt::Key_PageDown))
        emit SheetStepRequested(key.key() == Qt::Key_PageUp ? -1 : 1);
    else
        return false;
    return true;
}

bool TSheetView::HandleMoveKey(const QKeyEvent& event) {
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    const bool extend = event.modifiers().testFlag(Qt::ShiftModifier);
    const TXLSCellRef from = extend ? FCursor.Corner() : ActiveCell();
    const QPoint step = StepOfKey(event);
    if (IsArrowKey(event)) {
        MoveTo(control ? FCursor.Jump(from, step) : FCursor.Step(from, step), extend);
    } else if (!step.isNull()) {
        MoveTo(FCursor.Step(ActiveCell(), step));
    } else if (event.key() == Qt::Key_Home) {
        MoveTo(FCursor.NearestShown({FCols.Minimum(), control ? FRows.Minimum() : from.Row}), extend);
    } else if (event.key() == Qt::Key_End) {
        const TXLSCellArea used = Sheet().MMUCells().CalcDimensionsEx();
        MoveTo(FCursor.NearestShown({used.Col2, control ? used.Row2 : from.Row}), extend);
    } else if (event.key() == Qt::Key_PageUp || event.key() == Qt::Key_PageDown) {
        const int way = event.key() == Qt::Key_PageUp ? -1 : 1;
        TurnPage(event.modifiers().testFlag(Qt::AltModifier) ? QPoint(way, 0) : QPoint(0, way), extend);
    } else {
        return false;
    }
    return true;
}

void TSheetView::TurnPage(QPoint direction, bool extend) {
    const QPoint lines(direction.x() * FCols.PageLength(), direction.y() * FRows.PageLength());
    FCols.ScrollBy(lines.x());
    FRows.ScrollBy(lines.y());
    MoveTo(FCursor.Step(extend ? FCursor.Corner() : ActiveCell(), lines), extend);
}
