// Round charts: pies, doughnuts and radar charts.
#include "richtext/chart/ChartPainting.h"

#include "richtext/chart/ChartScale.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <numbers>

namespace ChartPainting {

void TChartPainting::PaintPie(const TChartGroup& group, QRectF room) {
    const bool isDoughnut = group.Kind == TChartKind::Doughnut;
    const size_t rings = isDoughnut ? group.Series.size() : std::min<size_t>(group.Series.size(), 1);
    if (rings == 0)
        return;
    double explosion = 0;
    for (const TChartSeries& series : group.Series) {
        explosion = std::max(explosion, series.Explosion);
        for (const auto& [point, share] : series.PointExplosions)
            explosion = std::max(explosion, share);
    }
    // A pie leaves room round it for labels beside its slices.
    constexpr double PieShare = 0.85;
    // A pie drawn with its depth is seen aslant, its rim below it.
    constexpr double RimShare = 0.15;
    const bool deep = group.Is3D && !isDoughnut;
    const double tallness = deep ? PieTilt + RimShare : 1;
    const double outer =
        std::min(room.width(), room.height() / tallness) / 2 / (1 + std::min(explosion, 1.0)) * PieShare;
    const double rim = deep ? outer * RimShare : 0;
    const QPointF middle = room.center() - QPointF(0, rim / 2);
    // Where a point of the pie seen from straight above stands when it is seen aslant.
    QTransform slant;
    if (deep)
        slant.translate(middle.x(), middle.y()), slant.scale(1, PieTilt), slant.translate(-middle.x(), -middle.y());
    struct TSlice {
        QPainterPath Path;
        QBrush Fill;
        QColor Color;
        QPen Outline;
    };
    std::vector<TSlice> drawn;
    std::vector<std::tuple<QString, QPointF, const TChartLabels*>> texts;
    const double hole = isDoughnut ? outer * group.HoleSize / 100 : 0;
    const double ring = (outer - hole) / double(rings);
    for (size_t r = 0; r < rings; ++r) {
        const TChartSeries& series = group.Series[r];
        double total = 0;
        for (const std::optional<double>& value : series.Values)
            if (value)
                total += std::fabs(*value);
        if (total <= 0 || !std::isfinite(total))
            continue;
        const double inner = hole + ring * double(r), radius = inner + ring;
        // Slices go round clockwise from the top, or from the first slice's angle.
        double angle = 90 - group.FirstSliceAngle;
        const std::optional<TChartLabels>& labels = series.Labels ? series.Labels : group.Labels;
        for (size_t point = 0; point < series.Values.size(); ++point) {
            if (!series.Values[point])
                continue;
            const double share = std::fabs(*series.Values[point]) / total;
            const double sweep = -share * FullCircle;
            const auto own = series.PointExplosions.find(int(point));
            const double out = (own != series.PointExplosions.end() ? own->second : series.Explosion) * outer;
            const double mid = qDegreesToRadians(angle + sweep / 2);
            const QPointF direction(std::cos(mid), -std::sin(mid));
            const QPointF centre = middle + direction * out;
            QPainterPath slice;
            slice.arcMoveTo(QRectF(centre - QPointF(radius, radius), QSizeF(radius, radius) * 2), angle);
            slice.arcTo(QRectF(centre - QPointF(radius, radius), QSizeF(radius, radius) * 2), angle, sweep);
            if (inner > 0)
                slice.arcTo(QRectF(centre - QPointF(inner, inner), QSizeF(inner, inner) * 2), angle + sweep, -sweep);
            else
                slice.lineTo(centre);
            slice.closeSubpath();
            const QPen outline = OutlineOf(series, int(point));
            slice = slant.map(slice);
            drawn.push_back({slice, FillBrushOf(series, int(point), group.VaryColors, slice.boundingRect()),
                             FillOf(series, int(point), group.VaryColors),
                             outline.style() == Qt::NoPen && !series.Look.Line.isValid()
                                 ? QPen(Qt::white, AxisLineWidth)
                                 : outline});
            if (labels && labels->Any()) {
                const bool outside = labels->Position == "outEnd";
                const double distance = outside ? radius * 1.15 : inner + (radius - inner) * (inner > 0 ? 0.5 : 0.65);
                texts.emplace_back(LabelText(*labels, series, point, share), slant.map(centre + direction * distance),
                                   &*labels);
            }
            angle += sweep;
        }
    }
    // The rim, as the slices drawn darker at each depth from the bottom up, then the slices' tops.
    constexpr int RimLayers = 16;
    for (int layer = deep ? RimLayers : 0; layer > 0; --layer)
        for (const TSlice& slice : drawn) {
            P.setPen(Qt::NoPen);
            P.setBrush(IsNone(slice.Color) ? QBrush(Qt::NoBrush) : QBrush(Shaded(slice.Color, SideShade)));
            P.drawPath(slice.Path.translated(0, rim * layer / RimLayers));
        }
    for (const TSlice& slice : drawn) {
        P.setPen(slice.Outline);
        P.setBrush(slice.Fill);
        P.drawPath(slice.Path);
    }
    for (const auto& [text, at, labels] : texts)
        DrawTextAt(text, at, Qt::AlignCenter, Font(labels->Look, FBase, false), labels->Look);
}

void TChartPainting::PaintRadar(const TChartGroup& group, QRectF room) {
    const TAxes axes = AxesOf(group);
    size_t count = 0;
    std::vector<QString> categories;
    double most = -std::numeric_limits<double>::infinity(), least = -most;
    QString format;
    for (const TChartSeries& series : group.Series) {
        count = std::max(count, series.Values.size());
        if (categories.empty())
            categories = series.Categories;
        if (format.isEmpty())
            format = series.FormatCode;
        for (const std::optional<double>& value : series.Values)
            if (value)
                most = std::max(most, *value), least = std::min(least, *value);
    }
    if (count < 2 || !std::isfinite(most))
        return;
    const QFont font = Font(axes.Categories ? axes.Categories->LabelLook : TChartTextLook(), FBase, false);
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& category : categories)
        widest = std::max(widest, metrics.horizontalAdvance(category));
    const double radius =
        std::max(std::min(room.width() / 2 - widest - Padding, room.height() / 2 - metrics.height() * 1.5), 1.0);
    const QPointF middle = room.center();
    const int steps = std::clamp(int(radius / (metrics.height() * LinesPerStep)), 1, MostSteps);
    const TScale scale = ScaleOf(std::min(least, 0.0), most, steps, axes.Values, true, false);
    const auto place = [&](size_t point, double value) {
        const double angle = 2 * std::numbers::pi * double(point) / double(count);
        const double distance = std::clamp(scale.Share(value), 0.0, 1.05) * radius;
        return middle + QPointF(std::sin(angle), -std::cos(angle)) * distance;
    };
    std::vector<QLineF> grid;
    for (const double tick : scale.Ticks())
        for (size_t point = 0; point < count; ++point)
            grid.emplace_back(place(point, tick), place((point + 1) % count, tick));
    DrawGrid(axes.Values, grid);
    P.setPen(QPen(QColor(AxisInk), AxisLineWidth));
    for (size_t point = 0; point < count; ++point)
        P.drawLine(middle, place(point, scale.High));
    for (const TChartSeries& series : group.Series) {
        QPolygonF shape;
        std::vector<std::pair<size_t, QPointF>> points;
        for (size_t point = 0; point < series.Values.size(); ++point) {
            shape.append(place(point, series.Values[point].value_or(scale.Low)));
            if (series.Values[point])
                points.emplace_back(point, shape.back());
        }
        if (group.IsFilledRadar) {
            P.setPen(OutlineOf(series, -1));
            P.setBrush(FillBrushOf(series, -1, false, shape.boundingRect()));
            P.drawPolygon(shape);
        } else if (!shape.isEmpty()) {
            shape.append(shape.front());
            DrawSeriesLine(shape, series, false);
        }
        DrawPoints(group, series, points);
    }
    for (size_t point = 0; point < count; ++point) {
        const QPointF end = place(point, scale.High);
        const QPointF offset = end - middle;
        const Qt::Alignment alignment = (std::fabs(offset.x()) < radius * 0.1 ? Qt::AlignHCenter
                                         : offset.x() > 0                     ? Qt::AlignLeft
                                                                              : Qt::AlignRight) |
                                        (std::fabs(offset.y()) < radius * 0.1 ? Qt::AlignVCenter
                                         : offset.y() > 0                     ? Qt::AlignTop
                                                                              : Qt::AlignBottom);
        DrawTextAt(point < categories.size() ? categories[point] : QString::number(point + 1),
                   end + offset / radius * Padding / 2, alignment, font,
                   axes.Categories ? axes.Categories->LabelLook : TChartTextLook());
    }
    if (ShowsLabels(axes.Values))
        for (const double tick : scale.Ticks())
            DrawTextAt(TickText(tick, axes.Values, format, C.Date1904, scale.Step),
                       place(0, tick) - QPointF(Padding / 4, 0), Qt::AlignRight | Qt::AlignVCenter, font,
                       axes.Values ? axes.Values->LabelLook : TChartTextLook());
}

} // namespace ChartPainting
