#include "richtext/document/BorderLines.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

/// The dashes and gaps of each dashed style, in widths of its line.
QList<qreal> DashesOf(TBorderStyle style) {
    switch (style) {
    case TBorderStyle::Dotted:
        return {1, 1};
    case TBorderStyle::Dashed:
        return {6, 4};
    case TBorderStyle::DashSmallGap:
        return {6, 2};
    case TBorderStyle::DotDash:
    case TBorderStyle::DashDotStroked:
        return {6, 2, 1, 2};
    case TBorderStyle::DotDotDash:
        return {6, 2, 1, 2, 1, 2};
    default:
        return {};
    }
}

/// The light or dark shade that a shaded style gives one of its lines.
QColor Shade(QColor color, bool isLight) {
    // A black line keeps a visible light shade.
    if (isLight)
        return color.lightness() < 64 ? QColor(160, 160, 160) : color.lighter(160);
    return color.lightness() < 64 ? color : color.darker(160);
}

bool IsLitSide(TSide side) {
    return side == TopSide || side == LeftSide;
}

/// A wave of `width` along a line, swinging `amplitude` to either side of it.
QPainterPath Wave(QPointF from, QPointF to, QPointF across, double amplitude, double length) {
    QPainterPath path(from);
    const QLineF line(from, to);
    const double total = line.length();
    if (total <= 0 || length <= 0)
        return path;
    const QPointF along = (to - from) / total;
    const int halves = std::max(1, int(std::round(total / (length / 2))));
    const double step = total / halves;
    for (int i = 0; i < halves; ++i) {
        const QPointF start = from + along * (i * step);
        const double sign = i % 2 == 0 ? 1 : -1;
        path.quadTo(start + along * (step / 2) + across * (2 * sign * amplitude), start + along * step);
    }
    return path;
}

/// The lines and gaps of a side's border from the outer edge in: those of a bottom or right side start at the inner
/// one.
std::vector<int> LinesInward(const TStoryBorder& border, TSide side) {
    std::vector<int> parts = border.Lines();
    if (side == BottomSide || side == RightSide)
        std::ranges::reverse(parts);
    return parts;
}

bool IsWave(TBorderStyle style) {
    return style == TBorderStyle::Wave || style == TBorderStyle::DoubleWave;
}

} // namespace

bool BordersJoin(const TStoryBorder& one, TSide side, const TStoryBorder& other, TSide otherSide) {
    return one.Width > 0 && other.Width > 0 && LinesInward(one, side) == LinesInward(other, otherSide) &&
           DashesOf(one.Style) == DashesOf(other.Style) && IsWave(one.Style) == IsWave(other.Style);
}

void DrawBorderLine(QPainter& painter, const TStoryBorder& border, QPointF from, QPointF to, QPointF outward,
                    double twipsPerUnit, TSide side, TBorderEnds ends) {
    if (border.Width <= 0 || twipsPerUnit <= 0)
        return;
    const QColor color = border.Color.isValid() ? border.Color : QColor(Qt::black);
    const double length = QLineF(from, to).length();
    if (length <= 0)
        return;
    const QPointF along = (to - from) / length;
    const bool isWave = IsWave(border.Style);
    const double lineWidth = border.Width / twipsPerUnit;
    // A wave's lines lie within its swing.
    double offset = (border.Extent() - (isWave ? 2 * border.Width : 0)) / twipsPerUnit;
    if (isWave)
        offset += lineWidth;
    const std::vector<int> parts = LinesInward(border, side);
    const QList<qreal> dashes = DashesOf(border.Style);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // From the outer edge in: even parts are lines, odd ones the gaps between them.
    for (size_t i = 0; i < parts.size(); ++i) {
        const double width = parts[i] / twipsPerUnit;
        offset -= width;
        if (i % 2 != 0)
            continue;
        const double centre = offset + width / 2;
        QColor shade = color;
        const bool isOuter = i == 0;
        switch (border.Style) {
        case TBorderStyle::Outset:
            shade = Shade(color, IsLitSide(side));
            break;
        case TBorderStyle::Inset:
            shade = Shade(color, !IsLitSide(side));
            break;
        case TBorderStyle::Emboss:
            shade = Shade(color, isOuter == IsLitSide(side));
            break;
        case TBorderStyle::Engrave:
            shade = Shade(color, isOuter != IsLitSide(side));
            break;
        default:
            break;
        }
        QPen pen(shade, width, Qt::SolidLine, Qt::FlatCap);
        if (!dashes.isEmpty()) {
            // Thin lines keep dashes that can be told apart.
            const double unit = std::max(width, TwipsPerPoint * 0.75 / twipsPerUnit);
            QList<qreal> pattern;
            for (const qreal dash : dashes)
                pattern.push_back(dash * unit / width);
            pen.setDashPattern(pattern);
        }
        painter.setPen(pen);
        // A joined end reaches over the corner to the outer edge of the same line of the side beside it.
        const double reach = centre + width / 2;
        const QPointF start = from + outward * centre - along * (ends.Start ? reach : 0);
        const QPointF end = to + outward * centre + along * (ends.End ? reach : 0);
        if (isWave)
            painter.drawPath(Wave(start, end, outward, lineWidth, 6 * std::max(lineWidth, 20 / twipsPerUnit)));
        else
            painter.drawLine(start, end);
    }
    painter.restore();
}
