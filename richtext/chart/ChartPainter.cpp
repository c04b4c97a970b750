#include "richtext/chart/ChartPainter.h"

#include "richtext/chart/ChartPainting.h"

#include <QFontMetricsF>
#include <QPainterPath>

namespace ChartPainting {

TChartPainting::TChartPainting(const TChart& chart, QPainter& painter) : C(chart), P(painter) {
    FBase = C.TextLook.Points > 0 ? C.TextLook.Points : BasePoints;
    for (const TChartGroup& group : C.Groups)
        for (const TChartSeries& series : group.Series)
            FSeriesCount = std::max(FSeriesCount, series.Index + 1);
    // A chart too small for its text shrinks it, so that the title, the labels across and the padding leave its
    // plot at least half of its height.
    const double title = C.Title && !C.Title->isEmpty()
                             ? (C.TitleLook.Points > 0 ? C.TitleLook.Points : FBase * TitleScale) * LineHeight
                             : 0;
    const double text = title + FBase * LineHeight * 2;
    const double room = C.Size.height() / 2 - Padding * 2.5;
    FTextScale = std::clamp(room / (text * TwipsPerPoint), SmallestTextScale, 1.0);
}

void TChartPainting::Paint() {
    const QRectF area(QPointF(), C.Size);
    const QColor fill = C.Area.Fill.isValid() ? C.Area.Fill : QColor(Qt::white);
    P.setPen(C.Area.Line.isValid() && !IsNone(C.Area.Line)
                 ? QPen(C.Area.Line, C.Area.LineWidth >= 0 ? C.Area.LineWidth : AxisLineWidth, C.Area.Dash)
             : C.Area.Line.isValid() ? Qt::NoPen
                                     : QPen(QColor(BorderInk), AxisLineWidth));
    P.setBrush(BrushOf(fill, C.Area.Gradient, area));
    // The border lies inside the chart's box, which cuts off what stands beyond it.
    const double half = P.pen().style() == Qt::NoPen ? 0 : P.pen().widthF() / 2;
    P.drawRect(area.adjusted(half, half, -half, -half));
    QRectF room = area.adjusted(Padding, Padding, -Padding, -Padding);
    if (C.Title && !C.Title->isEmpty()) {
        const QFont font = Font(C.TitleLook, FBase * TitleScale, true);
        const QRectF title = Measure(*C.Title, font, room.width());
        QRectF box(room.left(), room.top(), room.width(), title.height());
        if (C.TitlePlace) {
            // Placed by the file: from the chart's edges, or moved from its own place; the plot keeps its room.
            const QPointF at(C.TitlePlace->At.x() * C.Size.width(), C.TitlePlace->At.y() * C.Size.height());
            box = C.TitlePlace->FromEdges
                      ? QRectF(at, title.size())
                      : QRectF(QPointF(room.center().x() - title.width() / 2, room.top()) + at, title.size());
            box.adjust(-1, 0, 1, 0);
        }
        DrawText(*C.Title, box, Qt::AlignCenter, font, C.TitleLook);
        room.setTop(room.top() + title.height() + Padding / 2);
    }
    PlaceLegend(room);
    if (C.PlotLayout && !C.Groups.empty()) {
        const QRectF placed(C.PlotLayout->x() * C.Size.width(), C.PlotLayout->y() * C.Size.height(),
                            C.PlotLayout->width() * C.Size.width(), C.PlotLayout->height() * C.Size.height());
        const TChartGroup& first = C.Groups.front();
        const bool hasAxes =
            first.Kind != TChartKind::Pie && first.Kind != TChartKind::Doughnut && first.Kind != TChartKind::Radar;
        if (C.IsInnerPlot && hasAxes)
            FPlacedPlot = placed;
        else
            room = placed;
    }
    if (room.width() <= 0 || room.height() <= 0 || C.Groups.empty())
        return;
    const TChartGroup& first = C.Groups.front();
    if (first.Kind == TChartKind::Pie || first.Kind == TChartKind::Doughnut)
        PaintPie(first, room);
    else if (first.Kind == TChartKind::Radar)
        PaintRadar(first, room);
    else if (first.Kind == TChartKind::Scatter || first.Kind == TChartKind::Bubble)
        PaintScatter(room);
    else
        PaintCategories(room);
}

QFont TChartPainting::Font(const TChartTextLook& look, double points, bool bold) const {
    QFont font;
    QStringList families;
    if (!C.Font.isEmpty())
        families.append(C.Font);
    families.append({QStringLiteral("Calibri"), QStringLiteral("Carlito"), QStringLiteral("Liberation Sans")});
    font.setFamilies(families);
    font.setPixelSize(
        std::max(1, int(std::lround((look.Points > 0 ? look.Points : points) * TwipsPerPoint * FTextScale))));
    font.setBold(look.Bold.value_or(bold));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QRectF TChartPainting::Measure(const QString& text, const QFont& font, double width) {
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e7), Qt::AlignLeft | Qt::TextWordWrap,
                                            text);
}

void TChartPainting::DrawText(const QString& text, const QRectF& box, Qt::Alignment alignment, const QFont& font,
                              const TChartTextLook& look, bool wraps) {
    P.setFont(font);
    const QColor color = look.Color.isValid()         ? look.Color
                         : C.TextLook.Color.isValid() ? C.TextLook.Color
                                                      : QColor(TextInk);
    P.setPen(color);
    P.drawText(box, int(alignment) | (wraps ? Qt::TextWordWrap : 0), text);
}

void TChartPainting::DrawTextAt(const QString& text, QPointF at, Qt::Alignment alignment, const QFont& font,
                                const TChartTextLook& look) {
    const QRectF size = Measure(text, font);
    QRectF box(at, size.size());
    if (alignment & Qt::AlignRight)
        box.moveRight(at.x());
    else if (alignment & Qt::AlignHCenter)
        box.moveLeft(at.x() - size.width() / 2);
    if (alignment & Qt::AlignBottom)
        box.moveBottom(at.y());
    else if (alignment & Qt::AlignVCenter)
        box.moveTop(at.y() - size.height() / 2);
    DrawText(text, box.adjusted(-1, 0, 1, 0), Qt::AlignCenter, font, look);
}

void TChartPainting::DrawTurnedText(const QString& text, QPointF middle, const QFont& font,
                                    const TChartTextLook& look) {
    P.save();
    P.translate(middle);
    P.rotate(-90);
    DrawTextAt(text, {}, Qt::AlignCenter, font, look);
    P.restore();
}

QColor TChartPainting::FillOf(const TChartSeries& series, int point, bool varies) const {
    if (const auto own = series.PointLooks.find(point); own != series.PointLooks.end() && own->second.Fill.isValid())
        return own->second.Fill;
    if (series.Look.Fill.isValid() && !varies)
        return series.Look.Fill;
    return AutomaticColor(C, varies ? point : series.Index, varies ? int(series.Values.size()) : FSeriesCount);
}

QBrush TChartPainting::FillBrushOf(const TChartSeries& series, int point, bool varies, const QRectF& bounds) const {
    const QColor color = FillOf(series, point, varies);
    if (const auto own = series.PointLooks.find(point); own != series.PointLooks.end() && own->second.Fill.isValid())
        return BrushOf(color, own->second.Gradient, bounds);
    return BrushOf(color, varies ? TGradientFill() : series.Look.Gradient, bounds);
}

QColor TChartPainting::LineOf(const TChartSeries& series) const {
    return series.Look.Line.isValid() ? series.Look.Line : AutomaticColor(C, series.Index, FSeriesCount);
}

double TChartPainting::LineWidthOf(const TChartSeries& series) const {
    return series.Look.LineWidth >= 0 ? series.Look.LineWidth : AutomaticLineWidth;
}

QPen TChartPainting::OutlineOf(const TChartSeries& series, int point) const {
    const auto own = series.PointLooks.find(point);
    const TChartLook& look = own != series.PointLooks.end() && own->second.Line.isValid() ? own->second : series.Look;
    if (!look.Line.isValid() || IsNone(look.Line))
        return Qt::NoPen;
    return QPen(look.Line, look.LineWidth >= 0 ? look.LineWidth : AxisLineWidth, look.Dash);
}

void TChartPainting::DrawMarker(QPointF at, TChartSymbol symbol, const QColor& fill, const QColor& line, double size) {
    if (symbol == TChartSymbol::None || symbol == TChartSymbol::Automatic)
        return;
    const double half = size / 2;
    P.setPen(line.isValid() && !IsNone(line) ? QPen(line, AxisLineWidth) : QPen(Qt::NoPen));
    P.setBrush(fill.isValid() && !IsNone(fill) ? QBrush(fill) : QBrush(Qt::NoBrush));
    QPainterPath path;
    switch (symbol) {
    case TChartSymbol::Diamond:
        path.addPolygon(
            QPolygonF({at + QPointF(0, -half), at + QPointF(half, 0), at + QPointF(0, half), at + QPointF(-half, 0)}));
        path.closeSubpath();
        break;
    case TChartSymbol::Square:
        path.addRect(QRectF(at - QPointF(half, half) * 0.8, QSizeF(size, size) * 0.8));
        break;
    case TChartSymbol::Triangle:
        path.addPolygon(QPolygonF({at + QPointF(0, -half), at + QPointF(half, half), at + QPointF(-half, half)}));
        path.closeSubpath();
        break;
    case TChartSymbol::Star:
        for (int i = 0; i < 10; ++i) {
            const double angle = std::numbers::pi * (i / 5.0 - 0.5);
            const QPointF point = at + QPointF(std::cos(angle), std::sin(angle)) * (i % 2 ? half / 2 : half);
            i == 0 ? path.moveTo(point) : path.lineTo(point);
        }
        path.closeSubpath();
        break;
    case TChartSymbol::Circle:
        path.addEllipse(at, half * 0.9, half * 0.9);
        break;
    case TChartSymbol::Dot:
        path.addEllipse(at, half * 0.4, half * 0.4);
        break;
    case TChartSymbol::Dash:
        path.addRect(QRectF(at - QPointF(half, half * 0.2), QSizeF(size, size * 0.2)));
        break;
    default: {
        // Crosses are drawn as their strokes, of the fill's colour where they have no outline of their own.
        const bool isX = symbol == TChartSymbol::X;
        const QPointF a = isX ? QPointF(half, half) : QPointF(half, 0),
                      b = isX ? QPointF(half, -half) : QPointF(0, half);
        path.moveTo(at - a);
        path.lineTo(at + a);
        path.moveTo(at - b);
        path.lineTo(at + b);
        if (!line.isValid() || IsNone(line))
            P.setPen(QPen(fill, AxisLineWidth));
        break;
    }
    }
    P.drawPath(path);
}

void TChartPainting::DrawSeriesMarker(const TChartSeries& series, QPointF at, double scale) {
    const QColor line = LineOf(series);
    const QColor automatic = line.isValid() && !IsNone(line) ? line : AutomaticColor(C, series.Index, FSeriesCount);
    const QColor fill = series.MarkerLook.Fill.isValid() ? series.MarkerLook.Fill : automatic;
    const QColor outline = series.MarkerLook.Line.isValid() ? series.MarkerLook.Line : automatic;
    const TChartSymbol symbol =
        series.Symbol == TChartSymbol::Automatic ? AutomaticSymbol(series.Index) : series.Symbol;
    const double size = series.MarkerPoints > 0 ? series.MarkerPoints * TwipsPerPoint : MarkerSize;
    DrawMarker(at, symbol, fill, outline, size * scale);
}
} // namespace ChartPainting

void PaintChart(const TChart& chart, QPainter& painter, const QRectF& box) {
    if (chart.Size.isEmpty() || box.isEmpty() || chart.Accents.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(box, Qt::IntersectClip);
    painter.translate(box.topLeft());
    painter.scale(box.width() / chart.Size.width(), box.height() / chart.Size.height());
    ChartPainting::TChartPainting(chart, painter).Paint();
    painter.restore();
}
