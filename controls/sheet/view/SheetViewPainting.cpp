// How the sheet view paints itself.
#include "controls/sheet/painting/Borders.h"
#include "controls/sheet/painting/CellPainter.h"
#include "controls/sheet/painting/Headings.h"
#include "controls/sheet/painting/Notes.h"
#include "controls/sheet/view/SheetView.h"

#include <QPainter>

namespace {

constexpr QRgb GridColor = 0xDADDE2;
constexpr QRgb FrozenEdgeColor = 0x8C939C;
constexpr float SelectionOpacity = 0.16F;

void PaintFrozenEdges(QPainter& painter, const TLineStrips& cols, const TLineStrips& rows) {
    if (const int x = cols.front().End(); !cols.front().empty())
        PaintRule(painter, QLine(x, 0, x, rows.back().End()), FrozenEdgeColor);
    if (const int y = rows.front().End(); !rows.front().empty())
        PaintRule(painter, QLine(0, y, cols.back().End(), y), FrozenEdgeColor);
}

/// An area that is cut one line beyond a pane looks the same there, and is quicker to measure.
QRect NearRect(const TXLSCellArea& area, const TLineStrip& cols, const TLineStrip& rows) {
    constexpr int Beyond = 4;
    const TXLSCellArea pane = PaneArea(cols, rows);
    const std::optional<TXLSCellArea> inside = IntersectCellAreas(area, pane);
    if (!inside)
        return {};
    return AreaRect(*inside, cols, rows) +
           QMargins(area.Col1<pane.Col1, area.Row1<pane.Row1, area.Col2> pane.Col2, area.Row2> pane.Row2) * Beyond;
}

} // namespace

void TSheetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.scale(Zoom(), Zoom());
    const TLineStrips cols = FCols.Strips();
    const TLineStrips rows = FRows.Strips();
    painter.fillRect(0, 0, cols.back().End(), rows.back().End(), Qt::white);
    ForEachPane(cols, rows,
                [&](const TLineStrip& across, const TLineStrip& down) { PaintPane(painter, across, down); });
    if (!FHeadingSize.isEmpty())
        THeadings(palette()).Paint(painter, cols, rows, Sheet().SelectedAreas());
    PaintFrozenEdges(painter, cols, rows);
    PaintNotes(painter);
}

void TSheetView::PaintPane(QPainter& painter, const TLineStrip& cols, const TLineStrip& rows) {
    const TXc12SheetView& view = Sheet().View();
    const QColor grid = view.DefaultGridColor ? QColor(GridColor)
                                              : FLayout.Looks().Color(IndexColorToXc12Color(view.ColorId), GridColor);
    TCellPainter(FLayout, cols, rows).Paint(painter, view.ShowGridLines ? std::optional(grid) : std::nullopt);
    painter.save();
    painter.setClipRect(PaneRect(cols, rows));
    PaintNoteMarks(painter, FLayout, cols, rows);
    PaintSelection(painter, cols, rows);
    PaintReferences(painter, cols, rows);
    painter.restore();
    FObjects.Paint(painter, cols, rows);
}

void TSheetView::PaintSelection(QPainter& painter, const TLineStrip& cols, const TLineStrip& rows) const {
    const TXLSSelectedAreas& selection = Sheet().SelectedAreas();
    const QColor accent = palette().color(QPalette::Active, QPalette::Highlight);
    const QRect active = NearRect(FLayout.AreaAt(ActiveCell()), cols, rows);
    QRegion selected;
    for (const TXLSCellArea& area : selection)
        selected += NearRect(area, cols, rows);
    QColor tint = accent;
    tint.setAlphaF(SelectionOpacity);
    for (const QRect& rect : selected - active)
        painter.fillRect(rect, tint);

    PaintSpill(painter, cols, rows, accent);
    const QRectF frame = selection.CursorVisible() ? NearRect(selection.front(), cols, rows) : active;
    if (frame.isEmpty())
        return;
    // At the start of a pane the frame moves inwards, to keep its width.
    const QPointF topLeft(frame.left() + (frame.left() == cols.Start() ? 2 : 1),
                          frame.top() + (frame.top() == rows.Start() ? 2 : 1));
    const QRectF box(topLeft, frame.bottomRight());
    for (const QLineF& side : {QLineF(box.topLeft(), box.topRight()), QLineF(box.topLeft(), box.bottomLeft()),
                               QLineF(box.topRight(), box.bottomRight()), QLineF(box.bottomLeft(), box.bottomRight())})
        PaintRule(painter, side, accent, 2);
}

// The cells that a dynamic array spills into are outlined while one of them is active; dashed where the array
// cannot spill, around the cells that its result would need.
void TSheetView::PaintSpill(QPainter& painter, const TLineStrip& cols, const TLineStrip& rows,
                            const QColor& accent) const {
    const auto [col, row] = ActiveCell();
    const std::optional<TXLSCellArea> spill =
        Sheet().SpillPartAt(col, row) != TXLSWorksheet::TSpillPart::None ? Sheet().ArrayAt(col, row) : std::nullopt;
    const QRect outline = spill ? NearRect(*spill, cols, rows) : QRect();
    if (outline.isEmpty())
        return;
    const bool isBlocked = Sheet().GetAsVariant(spill->Col1, spill->Row1) == TXLSCellValue(errSpill);
    QPen pen(accent, 1, isBlocked ? Qt::DashLine : Qt::SolidLine);
    pen.setCosmetic(true);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(outline).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

// The cells that the formula being typed refers to are framed in the colours that its text shows them in.
void TSheetView::PaintReferences(QPainter& painter, const TLineStrip& cols, const TLineStrip& rows) const {
    constexpr double FrameWidth = 2;
    for (const TColouredReference& reference : FReferences) {
        const QRect frame = NearRect(reference.Cells, cols, rows);
        if (frame.isEmpty())
            continue;
        const QRectF box = QRectF(frame).adjusted(1, 1, 0, 0);
        for (const QLineF& side :
             {QLineF(box.topLeft(), box.topRight()), QLineF(box.topLeft(), box.bottomLeft()),
              QLineF(box.topRight(), box.bottomRight()), QLineF(box.bottomLeft(), box.bottomRight())})
            PaintRule(painter, side, reference.Color, FrameWidth);
    }
}

void TSheetView::PaintNotes(QPainter& painter) const {
    const QRect bounds(QPoint(FHeadingSize.width(), FHeadingSize.height()), ToSheet(rect().bottomRight()));
    const TXLSCellArea shown{0, 0, FCols.LineAt(bounds.right()), FRows.LineAt(bounds.bottom())};
    const auto paint = [&](const TXc12Comment& note) {
        if (const QRect cell = SheetRectOf({note.Col, note.Row}); !cell.isEmpty())
            PaintNote(painter, FLayout, note, cell, bounds);
    };
    for (const TXc12Comment& note : Sheet().Xc12Sheet().Comments)
        if (note.AutoVisible && &note != FPointedNote && shown.Contains(note.Col, note.Row))
            paint(note);
    if (FPointedNote)
        paint(*FPointedNote);
}
