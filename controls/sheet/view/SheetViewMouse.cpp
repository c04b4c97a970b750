// What the mouse does in the sheet view.
#include "controls/sheet/view/SheetView.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

constexpr int SmallestLine = 4;
constexpr int ZoomStep = 10;

} // namespace

TSelectionUnit TSheetView::UnitAt(QPoint point) const {
    const bool beside = point.x() < FHeadingSize.width();
    if (point.y() < FHeadingSize.height())
        return beside ? TSelectionUnit::Sheet : TSelectionUnit::Columns;
    return beside ? TSelectionUnit::Rows : TSelectionUnit::Cells;
}

std::optional<TSheetView::TGrip> TSheetView::GripAt(QPoint point) const {
    const TSelectionUnit unit = UnitAt(point);
    if (unit != TSelectionUnit::Columns && unit != TSelectionUnit::Rows)
        return {};
    const Qt::Orientation side = unit == TSelectionUnit::Columns ? Qt::Horizontal : Qt::Vertical;
    const auto line = Axis(side).LineEndingAt(side == Qt::Horizontal ? point.x() : point.y());
    return line ? std::optional(TGrip{side, *line}) : std::nullopt;
}

void TSheetView::mousePressEvent(QMouseEvent* event) {
    if (!EndEditing() || event->button() != Qt::LeftButton)
        return;
    FDragPoint = ToSheet(event->position());
    FResizing = GripAt(FDragPoint);
    if (FResizing)
        return;
    FSelecting = UnitAt(FDragPoint);
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        FCursor.Widen(*FSelecting);
        FCursor.ExtendTo(CellAt(FDragPoint));
    } else {
        FCursor.Start(CellAt(FDragPoint), *FSelecting, event->modifiers().testFlag(Qt::ControlModifier));
    }
    FDragTimer.start();
    Refresh();
    AnnounceCell();
}

void TSheetView::mouseMoveEvent(QMouseEvent* event) {
    FDragPoint = ToSheet(event->position());
    if (FSelecting)
        return DragSelection(false);
    if (!FResizing)
        return Hover(FDragPoint);
    const TPlacedLine& line = FResizing->Line;
    if (FResizing->Side == Qt::Horizontal)
        FLayout.SetColWidth(line.Index, std::max(FDragPoint.x() - line.Start, SmallestLine));
    else
        FLayout.SetRowHeight(line.Index, std::max(FDragPoint.y() - line.Start, SmallestLine));
    Refresh();
}

void TSheetView::mouseReleaseEvent(QMouseEvent*) {
    FDragTimer.stop();
    FSelecting.reset();
    FResizing.reset();
}

void TSheetView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || IsEditing())
        return;
    const QPoint point = ToSheet(event->position());
    const std::optional<TGrip> grip = GripAt(point);
    if (grip && grip->Side == Qt::Horizontal)
        FLayout.FitCol(grip->Line.Index);
    else if (grip)
        FLayout.FitRow(grip->Line.Index);
    else if (UnitAt(point) == TSelectionUnit::Cells)
        BeginEditing();
    Refresh();
}

void TSheetView::DragSelection(bool scroll) {
    const QPoint direction(
        FSelecting == TSelectionUnit::Rows ? 0 : FCols.DragDirection(FDragPoint.x(), ActiveCell().Col),
        FSelecting == TSelectionUnit::Columns ? 0 : FRows.DragDirection(FDragPoint.y(), ActiveCell().Row));
    if (FSelecting == TSelectionUnit::Sheet || (scroll && direction.isNull()))
        return;
    if (scroll) {
        FCols.ScrollBy(direction.x());
        FRows.ScrollBy(direction.y());
    }
    const TXLSCellRef cell = CellAt(FDragPoint);
    FCursor.ExtendTo({direction.x() < 0 ? FCols.First() : cell.Col, direction.y() < 0 ? FRows.First() : cell.Row});
    Refresh();
}

void TSheetView::Hover(QPoint point) {
    if (const std::optional<TGrip> grip = GripAt(point))
        setCursor(grip->Side == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    else
        unsetCursor();
    const TXc12Comments& notes = Sheet().Xc12Sheet().Comments;
    if (notes.empty() || UnitAt(point) != TSelectionUnit::Cells)
        return PointAtNote(nullptr);
    const TXLSCellArea area = FLayout.AreaAt(CellAt(point));
    PointAtNote(notes.Find(area.Col1, area.Row1));
}

void TSheetView::leaveEvent(QEvent*) {
    PointAtNote(nullptr);
}

void TSheetView::PointAtNote(const TXc12Comment* note) {
    if (std::exchange(FPointedNote, note) != note)
        update();
}

void TSheetView::wheelEvent(QWheelEvent* event) {
    if (IsEditing())
        return;
    const bool zooms = event->modifiers().testFlag(Qt::ControlModifier);
    const QPoint turn = event->angleDelta();
    FWheelRest += event->modifiers().testFlag(Qt::ShiftModifier) && turn.x() == 0 ? turn.transposed() : turn;
    const int perColumn = QWheelEvent::DefaultDeltasPerStep;
    const int perRow = zooms ? perColumn : std::max(perColumn / std::max(QApplication::wheelScrollLines(), 1), 1);
    const QPoint steps(FWheelRest.x() / perColumn, FWheelRest.y() / perRow);
    FWheelRest -= {steps.x() * perColumn, steps.y() * perRow};
    if (zooms) {
        Sheet().View().ZoomScale = std::max(Sheet().Zoom() + steps.y() * ZoomStep, ZoomStep);
    } else {
        FCols.ScrollBy(-steps.x());
        FRows.ScrollBy(-steps.y());
    }
    Refresh();
}
