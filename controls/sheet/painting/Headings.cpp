#include "controls/sheet/painting/Headings.h"

#include "controls/sheet/painting/Borders.h"

#include <QPainter>

namespace {

constexpr int FontSize = 12;
constexpr int LetterHeight = 22;
constexpr int FewestDigits = 3;
constexpr int NumberMargins = 14;

/// How much of the highlight colour a heading gets, by how much of its line is selected.
float Emphasis(const TBaseCellAreas& selection, const TXLSCellArea& line) {
    float emphasis = 0;
    for (const TXLSCellArea& area : selection)
        if (area.Overlaps(line))
            emphasis = std::max(emphasis, area.Contains(line) ? 0.45F : 0.2F);
    return emphasis;
}

} // namespace

THeadings::THeadings(const QPalette& palette) : FPalette(palette) {
    FFont.setPixelSize(FontSize);
    FFont.setHintingPreference(QFont::PreferVerticalHinting);
}

QSize THeadings::Size(int lastRow) const {
    const QString widest(std::max<qsizetype>(RowToRefStr(lastRow).size(), FewestDigits), u'0');
    return {QFontMetrics(FFont).horizontalAdvance(widest) + NumberMargins, LetterHeight};
}

void THeadings::Paint(QPainter& painter, const TLineStrips& cols, const TLineStrips& rows,
                      const TBaseCellAreas& selection) const {
    const QRect corner(0, 0, cols.front().Start(), rows.front().Start());
    painter.setFont(FFont);
    for (const TLineStrip& strip : cols)
        for (const TPlacedLine& col : strip)
            PaintHeading(painter, {col.Start, 0, col.Size, corner.height()}, ColToRefStr(col.Index), Qt::Horizontal,
                         Emphasis(selection, TXLSCellArea::OfColumns(col.Index, col.Index)));
    for (const TLineStrip& strip : rows)
        for (const TPlacedLine& row : strip)
            PaintHeading(painter, {0, row.Start, corner.width(), row.Size}, RowToRefStr(row.Index), Qt::Vertical,
                         Emphasis(selection, TXLSCellArea::OfRows(row.Index, row.Index)));
    PaintHeading(painter, corner, {}, Qt::Horizontal, 0);
    if (selection.empty())
        return;
    // The mark on the corner that selects the whole sheet.
    const QPointF tip = QRectF(corner).bottomRight() - QPointF(4, 4);
    QColor ink = FPalette.color(QPalette::ButtonText);
    ink.setAlphaF(0.3F);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPolygon(QPolygonF({tip, tip - QPointF(11, 0), tip - QPointF(0, 11)}));
}

void THeadings::PaintHeading(QPainter& painter, const QRect& rect, const QString& text, Qt::Orientation side,
                             float emphasis) const {
    const QRectF edges = rect;
    const QLineF right(edges.topRight(), edges.bottomRight());
    const QLineF bottom(edges.bottomLeft(), edges.bottomRight());
    const QColor ground = FPalette.color(QPalette::Button);
    const QColor ink = FPalette.color(QPalette::ButtonText);
    const QColor accent = FPalette.color(QPalette::Active, QPalette::Highlight);
    painter.fillRect(edges, QColor(BlendColor(ground.rgb(), accent.rgb(), emphasis)));
    for (const QLineF& line : {right, bottom})
        PaintRule(painter, line, QColor(BlendColor(ground.rgb(), ink.rgb(), 0.2)));
    if (emphasis > 0)
        PaintRule(painter, side == Qt::Horizontal ? bottom : right, accent, 2);
    painter.setPen(ink);
    if (rect.height() >= FontSize * 3 / 4)
        painter.drawText(edges.adjusted(0, 0, -1, -1), Qt::AlignCenter, text);
}
