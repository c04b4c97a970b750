#include "controls/sheet/view/SheetView.h"

#include "controls/sheet/painting/Headings.h"

namespace {

constexpr int DragScrollMilliseconds = 40;

/// The first cell of the part that scrolls.
TXLSCellRef ScrolledCell(const TXLSWorksheet& sheet) {
    const TXLSCellRef frozen = sheet.FrozenPanes();
    const TXLSCellArea& pane = sheet.View().Pane.TopLeftCell;
    return {frozen.Col > 0 ? pane.Col1 : sheet.TopLeftCell().Col, frozen.Row > 0 ? pane.Row1 : sheet.TopLeftCell().Row};
}

} // namespace

TSheetView::TSheetView(TXLSWorksheet& sheet, QWidget* parent)
    : QWidget(parent), FLayout(sheet),
      FCols(FLayout.Cols(), sheet.TopLeftCell().Col, sheet.FrozenPanes().Col, ScrolledCell(sheet).Col),
      FRows(FLayout.Rows(), sheet.TopLeftCell().Row, sheet.FrozenPanes().Row, ScrolledCell(sheet).Row) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    FDragTimer.setInterval(DragScrollMilliseconds);
    connect(&FDragTimer, &QTimer::timeout, this, [this] { DragSelection(true); });
}

void TSheetView::StorePosition() const {
    const TXLSCellRef frozen = Sheet().FrozenPanes();
    const TXLSCellRef topLeft = Sheet().TopLeftCell();
    TXc12SheetView& view = Sheet().View();
    view.Pane.TopLeftCell = TXLSCellArea::OfCell(FCols.First(), FRows.First());
    view.TopLeftCell = TXLSCellArea::OfCell(frozen.Col > 0 ? topLeft.Col : FCols.First(),
                                            frozen.Row > 0 ? topLeft.Row : FRows.First());
}

void TSheetView::ScrollTo(Qt::Orientation side, int line) {
    if (EndEditing())
        (side == Qt::Horizontal ? FCols : FRows).ScrollTo(line);
    Refresh();
}

QRect TSheetView::SheetRectOf(TXLSCellRef cell) const {
    const TXLSCellArea area = FLayout.AreaAt(cell);
    QRect rect;
    ForEachPane(FCols.Strips(), FRows.Strips(), [&](const TLineStrip& cols, const TLineStrip& rows) {
        if (PaneArea(cols, rows).Overlaps(area))
            rect |= AreaRect(area, cols, rows) & PaneRect(cols, rows);
    });
    return rect;
}

QRect TSheetView::WidgetRectOf(TXLSCellRef cell) const {
    return QTransform::fromScale(Zoom(), Zoom()).mapRect(SheetRectOf(cell));
}

void TSheetView::resizeEvent(QResizeEvent*) {
    Refresh();
}

void TSheetView::Refresh() {
    MeasureHeadings();
    FPointedNote = nullptr;
    update();
    emit Scrolled();
}

// The rows come first, since their numbers decide where the columns start.
void TSheetView::MeasureHeadings() {
    const QPoint end = ToSheet(QPointF(width(), height())) + QPoint(1, 1);
    const auto sizeFor = [&](int row) {
        return Sheet().View().ShowRowColHeaders ? THeadings().Size(row) : QSize(0, 0);
    };
    FRows.SetRoom(sizeFor(0).height(), end.y());
    FHeadingSize = sizeFor(FRows.LineAt(end.y()));
    FCols.SetRoom(FHeadingSize.width(), end.x());
}

void TSheetView::MoveTo(TXLSCellRef cell, bool extend) {
    const TXLSCellRef before = FCursor.Corner();
    if (extend)
        FCursor.ExtendTo(cell);
    else
        FCursor.Start(cell);
    if (!extend || cell.Row != before.Row)
        FRows.Reveal(cell.Row);
    MeasureHeadings();
    if (!extend || cell.Col != before.Col)
        FCols.Reveal(cell.Col);
    Refresh();
    AnnounceCell();
}

void TSheetView::AnnounceCell() {
    emit CellChanged(ActiveCell().Col, ActiveCell().Row);
}
