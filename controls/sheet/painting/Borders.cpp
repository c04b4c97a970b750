#include "controls/sheet/painting/Borders.h"

#include <QPainter>

namespace {

struct TLineKind {
    TXc12CellBorderStyle Style;
    int Width;
    QList<qreal> Dashes; ///< In line widths.
};

/// From the lightest to the heaviest.
const TLineKind LineKinds[] = {
    {cbsNone, 0},
    {cbsHair, 1, {1, 1}},
    {cbsDotted, 1, {2, 2}},
    {cbsDashDotDot, 1, {9, 3, 3, 3, 3, 3}},
    {cbsDashDot, 1, {9, 3, 3, 3}},
    {cbsDashed, 1, {3, 1}},
    {cbsThin, 1},
    {cbsMediumDashDotDot, 2, {4.5, 1.5, 1.5, 1.5, 1.5, 1.5}},
    {cbsSlantedDashDot, 2, {5.5, 0.5, 2.5, 0.5}},
    {cbsMediumDashDot, 2, {4.5, 1.5, 1.5, 1.5}},
    {cbsMediumDashed, 2, {4.5, 1.5}},
    {cbsMedium, 2},
    {cbsThick, 3},
    {cbsDouble, 3},
};

const TLineKind& KindOf(TXc12CellBorderStyle style) {
    const auto found = std::ranges::find(LineKinds, style, &TLineKind::Style);
    return found == std::end(LineKinds) ? LineKinds[0] : *found;
}

double WholePixels(const QPainter& painter, double width) {
    const double scale = painter.deviceTransform().m11();
    return std::max(std::floor(width * scale + 0.25), 1.0) / scale;
}

/// The pixels that a line covers. It reaches over the corners, to meet the lines across it.
QRectF Band(const QPainter& painter, const QLineF& boundary, double width) {
    const double thickness = WholePixels(painter, width);
    const double after = width > 2 ? WholePixels(painter, 1) : 0;
    const double before = thickness - after;
    return QRectF(boundary.p1(), boundary.p2()).adjusted(-before, -before, after, after);
}

QPen PenOf(const TLineKind& kind, const QColor& color, double width) {
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap);
    if (!kind.Dashes.isEmpty())
        pen.setDashPattern(kind.Dashes);
    return pen;
}

} // namespace

void PaintRule(QPainter& painter, const QLineF& boundary, const QColor& color, double width) {
    painter.fillRect(Band(painter, boundary, width), color);
}

void PaintBorderLine(QPainter& painter, const QLineF& boundary, TXc12CellBorderStyle style, const QColor& color) {
    const TLineKind& kind = KindOf(style);
    const bool horizontal = boundary.y1() == boundary.y2();
    if (style == cbsDouble) {
        const double gap = WholePixels(painter, 1);
        const QPointF aside = horizontal ? QPointF(0, gap) : QPointF(gap, 0);
        PaintRule(painter, boundary.translated(-aside), color);
        PaintRule(painter, boundary, Qt::white);
        PaintRule(painter, boundary.translated(aside), color);
    } else if (kind.Dashes.isEmpty()) {
        PaintRule(painter, boundary, color, kind.Width);
    } else {
        const double width = WholePixels(painter, kind.Width);
        painter.setPen(PenOf(kind, color, width));
        painter.drawLine(boundary.translated(-width / 2, -width / 2));
    }
}

void PaintDiagonals(QPainter& painter, const QRectF& cell, const TXc12Border& border, const QColor& color) {
    const TLineKind& kind = KindOf(border.Diagonal.Style);
    const QRectF corners = cell.translated(-0.5, -0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(PenOf(kind, color, kind.Width));
    if (border.Options.Has(ecboDiagonalDown))
        painter.drawLine(corners.topLeft(), corners.bottomRight());
    if (border.Options.Has(ecboDiagonalUp))
        painter.drawLine(corners.bottomLeft(), corners.topRight());
    painter.restore();
}

int BorderWeight(TXc12CellBorderStyle style) {
    return int(&KindOf(style) - LineKinds);
}
