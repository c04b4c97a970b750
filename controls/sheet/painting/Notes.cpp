#include "controls/sheet/painting/Notes.h"

#include <QPainter>

namespace {

constexpr QRgb MarkColor = 0xD93025;
constexpr int MarkSize = 6;
constexpr int NarrowText = 220;
constexpr int WideText = 420;
constexpr int Gap = 12;
constexpr QMarginsF Padding(7, 5, 7, 5);

} // namespace

void PaintNoteMarks(QPainter& painter, const TSheetLayout& layout, const TLineStrip& cols, const TLineStrip& rows) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(MarkColor));
    for (const TXc12Comment& note : layout.Sheet().Xc12Sheet().Comments) {
        if (!PaneArea(cols, rows).Contains(note.Col, note.Row))
            continue;
        const QRectF cell = AreaRect(layout.AreaAt({note.Col, note.Row}), cols, rows);
        const QPointF corner = cell.topRight() - QPointF(1, 0);
        if (!cell.isEmpty())
            painter.drawPolygon(QPolygonF({corner, corner - QPointF(MarkSize, 0), corner + QPointF(0, MarkSize)}));
    }
}

void PaintNote(QPainter& painter, const TSheetLayout& layout, const TXc12Comment& note, const QRectF& cell,
               const QRectF& bounds) {
    const TStyledText text = layout.Looks().Styled({note.Text, 0, note.FontRuns});
    TTextBlock block(text, QFont(), NarrowText);
    if (block.Size().height() > NarrowText)
        block = {text, QFont(), WideText};

    QRectF box(cell.topRight() + QPointF(Gap, -Gap / 2), block.Size().grownBy(Padding).toSize());
    if (box.right() > bounds.right())
        box.moveRight(std::min(cell.left() - Gap, bounds.right()));
    box.moveLeft(std::max(box.left(), bounds.left()));
    box.moveTop(std::round(std::max(std::min(box.top(), bounds.bottom() - box.height() - 3), bounds.top() + 2)));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x767676));
    if (box.left() > cell.right())
        painter.drawLine(cell.topRight(), box.topLeft() + QPointF(0, 3));
    painter.fillRect(box.translated(2, 2), QColor(0, 0, 0, 50));
    painter.setBrush(QColor(note.Color));
    painter.drawRect(box.translated(-0.5, -0.5));
    painter.setPen(Qt::black);
    block.Paint(painter, box.marginsRemoved(Padding).topLeft());
    painter.restore();
}
