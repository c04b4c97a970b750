// Charts with axes: bars, areas and lines over categories, and scatter and bubble charts of values both ways.
#include "richtext/chart/ChartPainting.h"

#include "richtext/chart/ChartNumbers.h"
#include "richtext/chart/ChartScale.h"
#include "richtext/chart/ChartTrendline.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPainterPath>

namespace ChartPainting {

TChartPainting::TAxes TChartPainting::AxesOf(const TChartGroup& group) const {
    TAxes axes;
    for (const std::string& id : group.AxisIds)
        if (const TChartAxis* axis = C.Axis(id))
            (axis->IsValueAxis && !axes.Values ? axes.Values : axes.Categories) = axis;
    return axes;
}

std::vector<std::vector<std::pair<double, double>>> TChartPainting::Stacked(const TChartGroup& group, size_t count) {
    std::vector<std::vector<std::pair<double, double>>> spans(group.Series.size(),
                                                              std::vector<std::pair<double, double>>(count));
    const bool stacks = group.Grouping == TChartGrouping::Stacked || group.Grouping == TChartGrouping::Percent;
    for (size_t point = 0; point < count; ++point) {
        double total = 0;
        for (const TChartSeries& series : group.Series)
            if (point < series.Values.size() && series.Values[point])
                total += std::fabs(*series.Values[point]);
        double above = 0, below = 0;
        for (size_t s = 0; s < group.Series.size(); ++s) {
            const std::vector<std::optional<double>>& values = group.Series[s].Values;
            double value = point < values.size() && values[point] ? *values[point] : 0;
            if (group.Grouping == TChartGrouping::Percent)
                value = total > 0 ? value / total : 0;
            // Values below zero stack downwards, but areas have one edge each.
            double& base = value >= 0 || group.Kind == TChartKind::Area ? above : below;
            spans[s][point] = {stacks ? base : 0, (stacks ? base : 0) + value};
            if (stacks)
                base += value;
        }
    }
    return spans;
}

void TChartPainting::DrawGrid(const TChartAxis* axis, const std::vector<QLineF>& lines) {
    if (!axis || !axis->HasGridlines || IsNone(axis->GridColor))
        return;
    P.setPen(QPen(axis->GridColor.isValid() ? axis->GridColor : QColor(AxisInk), AxisLineWidth));
    for (const QLineF& line : lines)
        P.drawLine(line);
}

void TChartPainting::DrawAxisLine(const TChartAxis* axis, const QLineF& line) {
    if (axis && (axis->IsDeleted || IsNone(axis->Line.Line)))
        return;
    P.setPen(QPen(axis && axis->Line.Line.isValid() ? axis->Line.Line : QColor(AxisInk),
                  axis && axis->Line.LineWidth >= 0 ? axis->Line.LineWidth : AxisLineWidth));
    P.drawLine(line);
}

void TChartPainting::DrawDepth(const QRectF& bar, const QColor& fill, const QPen& outline, double depth) {
    const QPointF back(depth, -depth * 0.75);
    const QPolygonF top({bar.topLeft(), bar.topLeft() + back, bar.topRight() + back, bar.topRight()});
    const QPolygonF side({bar.topRight(), bar.topRight() + back, bar.bottomRight() + back, bar.bottomRight()});
    P.setPen(outline);
    for (const auto& [face, shade] : {std::pair(side, SideShade), std::pair(top, TopShade)}) {
        P.setBrush(IsNone(fill) ? QBrush(Qt::NoBrush) : QBrush(Shaded(fill, shade)));
        P.drawPolygon(face);
    }
}

void TChartPainting::PaintCategories(QRectF room) {
    const TChartGroup& group = C.Groups.front();
    const TAxes axes = AxesOf(group);
    const bool across = group.IsHorizontal && group.Kind == TChartKind::Bar;
    size_t count = 0;
    std::vector<QString> categories;
    QString sourceFormat;
    for (const TChartGroup& each : C.Groups)
        for (const TChartSeries& series : each.Series) {
            count = std::max(count, series.Values.size());
            if (categories.empty())
                categories = series.Categories;
            if (sourceFormat.isEmpty())
                sourceFormat = series.FormatCode;
        }
    if (count == 0)
        return;
    // Groups on a second value axis have a scale of their own, labelled at the far side.
    std::vector<bool> onSecond(C.Groups.size());
    const TChartAxis* second = nullptr;
    for (size_t g = 0; g < C.Groups.size(); ++g) {
        const TAxes own = AxesOf(C.Groups[g]);
        onSecond[g] = own.Values && axes.Values && own.Values != axes.Values;
        if (onSecond[g] && !second)
            second = own.Values;
    }
    double least = std::numeric_limits<double>::infinity(), most = -least, secondLeast = least, secondMost = most;
    std::vector<std::vector<std::vector<std::pair<double, double>>>> spans;
    double leastAboveZero = std::numeric_limits<double>::infinity();
    for (size_t g = 0; g < C.Groups.size(); ++g) {
        spans.push_back(Stacked(C.Groups[g], count));
        double& low = onSecond[g] ? secondLeast : least;
        double& high = onSecond[g] ? secondMost : most;
        for (const auto& series : spans.back())
            for (const auto& [from, to] : series) {
                low = std::min({low, from, to}), high = std::max({high, from, to});
                if (!onSecond[g] && to > 0)
                    leastAboveZero = std::min(leastAboveZero, to);
            }
    }
    if (group.Grouping == TChartGrouping::Percent)
        sourceFormat = QStringLiteral("0%");
    const QFont labelFont = Font(axes.Values ? axes.Values->LabelLook : TChartTextLook(), FBase, false);
    const QFontMetricsF metrics(labelFont);
    const TChartTextLook valueLook = axes.Values ? axes.Values->LabelLook : TChartTextLook();
    const TChartTextLook categoryLook = axes.Categories ? axes.Categories->LabelLook : TChartTextLook();
    const QFont categoryFont = Font(categoryLook, FBase, false);
    const QFontMetricsF categoryMetrics(categoryFont);
    constexpr bool startsAtZero = true;
    // The room of the axis titles, then of the labels.
    const auto titleRoom = [&](const TChartAxis* axis) {
        return axis && !axis->IsDeleted && !axis->Title.isEmpty()
                   ? Measure(axis->Title, Font(axis->TitleLook, FBase, true)).height() + Padding / 2
                   : 0.0;
    };
    const TChartAxis* leftAxis = across ? axes.Categories : axes.Values;
    const TChartAxis* bottomAxis = across ? axes.Values : axes.Categories;
    const double leftTitle = titleRoom(leftAxis), bottomTitle = titleRoom(bottomAxis);
    const double valueLength = FPlacedPlot ? (across ? FPlacedPlot->width() : FPlacedPlot->height())
                                           : (across ? room.width() : room.height()) - bottomTitle;
    const int steps = std::clamp(int(valueLength / (metrics.height() * (across ? 4 : LinesPerStep))), 1, MostSteps);
    const TScale scale =
        axes.Values && axes.Values->LogBase > 0 && group.Grouping != TChartGrouping::Percent
            ? LogScaleOf(leastAboveZero, most, *axes.Values)
            : ScaleOf(least, most, steps, axes.Values, startsAtZero, group.Grouping != TChartGrouping::Percent);
    std::vector<QString> ticks;
    double widestTick = 0;
    for (const double tick : scale.Ticks()) {
        ticks.push_back(ShowsLabels(axes.Values)
                            ? TickText(tick, axes.Values, sourceFormat, C.Date1904, scale.StepAt(tick))
                            : QString());
        widestTick = std::max(widestTick, metrics.horizontalAdvance(ticks.back()));
    }
    QString secondFormat;
    for (size_t g = 0; g < C.Groups.size(); ++g)
        if (onSecond[g] && secondFormat.isEmpty() && !C.Groups[g].Series.empty())
            secondFormat = C.Groups[g].Series.front().FormatCode;
    const TScale secondScale = ScaleOf(secondLeast, secondMost, steps, second, startsAtZero);
    const bool labelsSecond = second && ShowsLabels(second) && !across;
    std::vector<QString> secondTicks;
    double widestSecond = 0;
    for (const double tick : secondScale.Ticks()) {
        secondTicks.push_back(labelsSecond ? TickText(tick, second, secondFormat, C.Date1904, secondScale.Step)
                                           : QString());
        widestSecond = std::max(widestSecond, metrics.horizontalAdvance(secondTicks.back()));
    }
    // An axis of dates gives each day, month or year a band of its own, whether or not a point falls in it.
    const TDateSlots dates = DateSlotsOf(C, axes.Categories, count);
    const size_t bandCount = dates.Count > 0 ? dates.Count : count;
    if (dates.Count > 0)
        categories = dates.Labels;
    double widestCategory = 0;
    for (size_t i = 0; i < bandCount; ++i)
        widestCategory =
            std::max(widestCategory,
                     categoryMetrics.horizontalAdvance(i < categories.size() ? categories[i] : QString::number(i + 1)));
    // Labels turned from the level take the room of their turned boxes.
    const double turned =
        axes.Categories && !across ? qDegreesToRadians(std::clamp(axes.Categories->LabelDegrees, -90.0, 90.0)) : 0;
    const double categoryDepth =
        across ? widestCategory
               : widestCategory * std::fabs(std::sin(turned)) + categoryMetrics.height() * std::cos(turned);
    const bool reversedValues = axes.Values && axes.Values->IsReversed;
    const bool reversedCategories = axes.Categories && axes.Categories->IsReversed;
    // Each axis stands where the other crosses it; at the far end of the other, its labels are beyond the plot.
    const double crossing = scale.Crossing(axes.Categories);
    const bool categoriesFar = scale.High > scale.Low && ((crossing >= scale.High && !reversedValues) ||
                                                          (crossing <= scale.Low && reversedValues));
    const bool valuesFar = (axes.Values && axes.Values->Crosses == TChartAxis::TCrosses::Max) != reversedCategories;
    const double gap = Padding / 2;
    const double valueRoom = ShowsLabels(axes.Values) ? (across ? metrics.height() : widestTick) + gap : 0;
    const double categoryRoom = ShowsLabels(axes.Categories) ? categoryDepth + gap : 0;
    // The room beside the plot for labels, on its low side and on its far side of each way.
    const double acrossLow = across ? (categoriesFar ? 0 : categoryRoom) : (valuesFar ? 0 : valueRoom);
    const double acrossFar = across ? (categoriesFar ? categoryRoom : 0) : (valuesFar ? valueRoom : 0);
    const double downLow = across ? (valuesFar ? 0 : valueRoom) : (categoriesFar ? 0 : categoryRoom);
    const double downFar = across ? (valuesFar ? valueRoom : 0) : (categoriesFar ? categoryRoom : 0);
    QRectF plot = room;
    plot.setLeft(room.left() + leftTitle + acrossLow);
    plot.setBottom(room.bottom() - bottomTitle - (downLow > 0 ? downLow - gap / 2 : 0));
    plot.setRight(room.right() -
                  (across ? metrics.horizontalAdvance(ticks.empty() ? QString() : ticks.back()) / 2 : 0) -
                  (labelsSecond ? widestSecond + Padding / 2 : 0) - acrossFar);
    plot.setTop(room.top() + std::max(metrics.height() / 2, downFar));
    // Bars drawn with their depth leave room for their tops and sides.
    const bool deep = group.Kind == TChartKind::Bar && group.Is3D;
    const double depth = deep ? std::min(plot.width(), plot.height()) * DepthShare : 0;
    if (deep && !FPlacedPlot)
        plot.adjust(0, depth, -depth, 0);
    if (FPlacedPlot)
        plot = *FPlacedPlot;
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    FPlot = plot;
    if (C.PlotArea.Fill.isValid() && !IsNone(C.PlotArea.Fill))
        P.fillRect(plot, BrushOf(C.PlotArea.Fill, C.PlotArea.Gradient, plot));
    // Where a value stands along its axis, and where a category's band begins.
    const auto valueAt = [&](double value) {
        const double share = std::clamp(scale.Share(value), -0.05, 1.05);
        const double along = reversedValues ? 1 - share : share;
        return across ? plot.left() + along * plot.width() : plot.bottom() - along * plot.height();
    };
    const auto secondValueAt = [&](double value) {
        const double share = std::clamp(secondScale.Share(value), -0.05, 1.05);
        const double along = second && second->IsReversed ? 1 - share : share;
        return across ? plot.left() + along * plot.width() : plot.bottom() - along * plot.height();
    };
    const bool between = (!axes.Values || axes.Values->CrossesBetween) || group.Kind == TChartKind::Bar;
    const double bands = between ? double(bandCount) : std::max(double(bandCount) - 1, 1.0);
    const double band = (across ? plot.height() : plot.width()) / bands;
    const auto categoryAt = [&](double index) {
        // Bars across list their first category at the bottom.
        const double at = reversedCategories != across ? bands - index - (between ? 1 : 0) : index;
        return across ? plot.top() + at * band : plot.left() + at * band;
    };
    // Where a point's band begins: a date's is its day's, month's or year's.
    const auto pointAt = [&](double point) {
        if (dates.Slots.empty() || !std::isfinite(point))
            return categoryAt(point);
        // Between points, as far between their dates; beyond the last, a band a point.
        const double last = double(dates.Slots.size() - 1);
        const double low = std::clamp(std::floor(point), 0.0, last), high = std::min(low + 1, last);
        const double from = double(dates.Slots[size_t(low)]);
        const double to = high > low ? double(dates.Slots[size_t(high)]) : from + 1;
        return categoryAt(from + (to - from) * (point - low));
    };
    // Gridlines, then what the series show, then the axes and their labels over them.
    std::vector<QLineF> grid;
    for (const double tick : scale.Ticks())
        grid.push_back(across ? QLineF(valueAt(tick), plot.top(), valueAt(tick), plot.bottom())
                              : QLineF(plot.left(), valueAt(tick), plot.right(), valueAt(tick)));
    DrawGrid(axes.Values, grid);
    const auto paint = [&](size_t g, const auto& at) {
        const TChartGroup& each = C.Groups[g];
        const double base = onSecond[g] ? secondScale.Crossing(nullptr) : crossing;
        if (each.Kind == TChartKind::Bar)
            PaintBars(each, spans[g], band, across, pointAt, at, base, depth);
        else if (each.Kind == TChartKind::Area)
            PaintAreas(each, spans[g], between ? band / 2 : 0, across, pointAt, at);
        else if (each.Kind == TChartKind::Line)
            PaintLines(each, spans[g], between ? band / 2 : 0, across, pointAt, at);
    };
    // Lines over areas and bars.
    for (const bool lines : {false, true})
        for (size_t g = C.Groups.size(); g-- > 0;)
            if ((C.Groups[g].Kind == TChartKind::Line) == lines)
                onSecond[g] ? paint(g, secondValueAt) : paint(g, valueAt);
    const double zero = valueAt(crossing);
    DrawAxisLine(axes.Categories, across ? QLineF(zero, plot.top(), zero, plot.bottom())
                                         : QLineF(plot.left(), zero, plot.right(), zero));
    const double valueLine =
        across ? (valuesFar ? plot.top() : plot.bottom()) : (valuesFar ? plot.right() : plot.left());
    DrawAxisLine(axes.Values, across ? QLineF(plot.left(), valueLine, plot.right(), valueLine)
                                     : QLineF(valueLine, plot.top(), valueLine, plot.bottom()));
    if (ShowsLabels(axes.Values)) {
        const std::vector<double> values = scale.Ticks();
        for (size_t i = 0; i < values.size(); ++i)
            across ? DrawTextAt(ticks[i], {valueAt(values[i]), valuesFar ? valueLine - gap / 2 : valueLine + gap / 2},
                                Qt::AlignHCenter | (valuesFar ? Qt::AlignBottom : Qt::AlignTop), labelFont, valueLook)
                   : DrawTextAt(ticks[i], {valuesFar ? valueLine + gap : valueLine - gap, valueAt(values[i])},
                                (valuesFar ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, labelFont, valueLook);
    }
    if (second && !across) {
        DrawAxisLine(second, QLineF(plot.right(), plot.top(), plot.right(), plot.bottom()));
        const std::vector<double> values = secondScale.Ticks();
        for (size_t i = 0; i < values.size() && labelsSecond; ++i)
            DrawTextAt(secondTicks[i], {plot.right() + gap, secondValueAt(values[i])}, Qt::AlignLeft | Qt::AlignVCenter,
                       labelFont, second->LabelLook);
    }
    if (ShowsLabels(axes.Categories)) {
        // Labels that would run into each other are thinned out: turned ones by their lines' height.
        const double room = across          ? categoryMetrics.height()
                            : turned != 0.0 ? categoryMetrics.height() / std::max(std::fabs(std::sin(turned)), 0.1)
                                            : widestCategory + gap;
        size_t every = std::max<size_t>(1, size_t(std::ceil(room / std::max(band, 1.0))));
        if (dates.Count > 0 && dates.Every > 0)
            every = std::max(every, dates.Every);
        const double edge = across ? (categoriesFar ? plot.right() + gap : plot.left() - gap)
                                   : (categoriesFar ? plot.top() - gap / 2 : plot.bottom() + gap / 2);
        for (size_t i = 0; i < bandCount; i += every) {
            const QString text = i < categories.size() ? categories[i] : QString::number(i + 1);
            const double middle = categoryAt(double(i)) + (between ? band / 2 : 0);
            if (across)
                DrawTextAt(text, {edge, middle}, (categoriesFar ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                           categoryFont, categoryLook);
            else if (turned != 0.0) {
                // Turned about the point where they meet the axis: their end to it, or their start.
                P.save();
                P.translate(middle, edge);
                P.rotate(qRadiansToDegrees(turned));
                const bool ends = (turned < 0) != categoriesFar;
                DrawTextAt(text, {}, (ends ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, categoryFont,
                           categoryLook);
                P.restore();
            } else
                DrawTextAt(text, {middle, edge}, Qt::AlignHCenter | (categoriesFar ? Qt::AlignBottom : Qt::AlignTop),
                           categoryFont, categoryLook);
        }
    }
    DrawAxisTitles(leftAxis, bottomAxis, room, plot);
}

void TChartPainting::DrawAxisTitles(const TChartAxis* left, const TChartAxis* bottom, const QRectF& room,
                                    const QRectF& plot) {
    if (left && !left->IsDeleted && !left->Title.isEmpty()) {
        const QFont font = Font(left->TitleLook, FBase, true);
        DrawTurnedText(left->Title, {room.left() + Measure(left->Title, font).height() / 2, plot.center().y()}, font,
                       left->TitleLook);
    }
    if (bottom && !bottom->IsDeleted && !bottom->Title.isEmpty()) {
        const QFont font = Font(bottom->TitleLook, FBase, true);
        DrawTextAt(bottom->Title, {plot.center().x(), room.bottom()}, Qt::AlignHCenter | Qt::AlignBottom, font,
                   bottom->TitleLook);
    }
}

template <typename TCategoryAt, typename TValueAt>
void TChartPainting::PaintBars(const TChartGroup& group,
                               const std::vector<std::vector<std::pair<double, double>>>& spans, double band,
                               bool across, TCategoryAt categoryAt, TValueAt valueAt, double base, double depth) {
    const bool stacks = group.Grouping == TChartGrouping::Stacked || group.Grouping == TChartGrouping::Percent;
    const double bars = stacks ? 1 : double(group.Series.size());
    const double overlap = stacks ? 1 : group.Overlap / 100;
    // A band holds the bars, each overlapping the next by its share, and the gap of its share of a bar.
    const double width = band / (bars - (bars - 1) * overlap + group.GapWidth / 100);
    const double start = (band - width * (bars - (bars - 1) * overlap)) / 2;
    const std::optional<TChartLabels>& groupLabels = group.Labels;
    for (size_t s = 0; s < group.Series.size(); ++s) {
        const TChartSeries& series = group.Series[s];
        const bool varies = group.VaryColors && group.Series.size() == 1;
        for (size_t point = 0; point < spans[s].size(); ++point) {
            if (point >= series.Values.size() || !series.Values[point])
                continue;
            const auto [stackedFrom, to] = spans[s][point];
            // Bars alone rise from where the other axis crosses theirs.
            const double from = stacks ? stackedFrom : base;
            const double slot = stacks ? 0 : double(across ? group.Series.size() - 1 - s : s);
            const double offset = categoryAt(double(point)) + start + slot * width * (1 - overlap);
            const double a = valueAt(from), b = valueAt(to);
            const QRectF bar = across
                                   ? QRectF(QPointF(std::min(a, b), offset), QPointF(std::max(a, b), offset + width))
                                   : QRectF(QPointF(offset, std::min(a, b)), QPointF(offset + width, std::max(a, b)));
            P.setPen(OutlineOf(series, int(point)));
            P.setBrush(FillBrushOf(series, int(point), varies, bar));
            P.drawRect(bar);
            if (depth > 0)
                DrawDepth(bar, FillOf(series, int(point), varies), OutlineOf(series, int(point)),
                          std::min(depth, width * 0.6));
            const std::optional<TChartLabels>& labels = series.Labels ? series.Labels : groupLabels;
            if (labels && labels->Any()) {
                const QString text = LabelText(*labels, series, point, 0);
                const QFont font = Font(labels->Look, FBase, false);
                const bool inside =
                    stacks || labels->Position == "ctr" || labels->Position == "inEnd" || labels->Position == "inBase";
                const bool up = to >= from;
                if (inside)
                    DrawTextAt(text, bar.center(), Qt::AlignCenter, font, labels->Look);
                else if (across)
                    DrawTextAt(text, {up ? bar.right() + Padding / 4 : bar.left() - Padding / 4, bar.center().y()},
                               (up ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, font, labels->Look);
                else
                    DrawTextAt(text, {bar.center().x(), up ? bar.top() - Padding / 4 : bar.bottom() + Padding / 4},
                               Qt::AlignHCenter | (up ? Qt::AlignBottom : Qt::AlignTop), font, labels->Look);
            }
        }
        // Fitted lines and error bars through the middles of the series' bars, counted across from 1.
        std::vector<std::pair<double, double>> values;
        std::vector<size_t> indices;
        for (size_t point = 0; point < spans[s].size(); ++point)
            if (point < series.Values.size() && series.Values[point]) {
                values.emplace_back(double(point + 1), spans[s][point].second);
                indices.push_back(point);
            }
        const double slot = stacks ? 0 : double(across ? group.Series.size() - 1 - s : s);
        const double middle = start + slot * width * (1 - overlap) + width / 2;
        DrawFits(series, values, indices, [&](double x, double y) {
            const double along = categoryAt(x - 1) + middle, value = valueAt(y);
            return across ? QPointF(value, along) : QPointF(along, value);
        });
    }
}

QString TChartPainting::LabelText(const TChartLabels& labels, const TChartSeries& series, size_t point,
                                  double share) const {
    QStringList parts;
    if (labels.Series)
        parts.append(series.Name);
    if (labels.Category && point < series.Categories.size())
        parts.append(series.Categories[point]);
    if (labels.Value && point < series.Values.size() && series.Values[point])
        parts.append(FormatChartNumber(
            *series.Values[point], labels.FormatCode.isEmpty() ? series.FormatCode : labels.FormatCode, C.Date1904));
    if (labels.Percent)
        parts.append(FormatChartNumber(share, QStringLiteral("0%")));
    return parts.join(QStringLiteral(", "));
}

template <typename TCategoryAt, typename TValueAt>
void TChartPainting::PaintAreas(const TChartGroup& group,
                                const std::vector<std::vector<std::pair<double, double>>>& spans, double middle,
                                bool across, TCategoryAt categoryAt, TValueAt valueAt) {
    const auto place = [&](size_t point, double value) {
        const double along = categoryAt(double(point)) + middle;
        return across ? QPointF(valueAt(value), along) : QPointF(along, valueAt(value));
    };
    // The first series stands in front where they are not stacked.
    const bool stacks = group.Grouping != TChartGrouping::Standard;
    for (size_t n = 0; n < group.Series.size(); ++n) {
        const size_t s = stacks ? n : group.Series.size() - 1 - n;
        QPolygonF shape;
        for (size_t point = 0; point < spans[s].size(); ++point)
            shape.append(place(point, spans[s][point].second));
        for (size_t point = spans[s].size(); point-- > 0;)
            shape.append(place(point, spans[s][point].first));
        P.setPen(OutlineOf(group.Series[s], -1));
        P.setBrush(FillBrushOf(group.Series[s], -1, false, shape.boundingRect()));
        P.drawPolygon(shape);
    }
}

void TChartPainting::DrawSeriesLine(const QPolygonF& points, const TChartSeries& series, bool smooth) {
    const QColor line = LineOf(series);
    if (IsNone(line) || points.size() < 2)
        return;
    QPainterPath path(points.front());
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (!smooth) {
            path.lineTo(points[i]);
            continue;
        }
        // A curve through the points, turned at each as the line through its neighbours is.
        const QPointF before = points[std::max<qsizetype>(i - 2, 0)], from = points[i - 1], to = points[i],
                      after = points[std::min(i + 1, points.size() - 1)];
        path.cubicTo(from + (to - before) / 6, to - (after - from) / 6, to);
    }
    P.setPen(QPen(line, LineWidthOf(series), series.Look.Dash,
                  series.Look.Dash == Qt::SolidLine ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    P.drawPath(path);
}

template <typename TCategoryAt, typename TValueAt>
void TChartPainting::PaintLines(const TChartGroup& group,
                                const std::vector<std::vector<std::pair<double, double>>>& spans, double middle,
                                bool across, TCategoryAt categoryAt, TValueAt valueAt) {
    for (size_t s = 0; s < group.Series.size(); ++s) {
        const TChartSeries& series = group.Series[s];
        // A missing value breaks the line.
        std::vector<QPolygonF> pieces(1);
        std::vector<std::pair<size_t, QPointF>> points;
        for (size_t point = 0; point < spans[s].size(); ++point) {
            if (point >= series.Values.size() || !series.Values[point]) {
                if (!pieces.back().isEmpty())
                    pieces.emplace_back();
                continue;
            }
            const double along = categoryAt(double(point)) + middle, value = valueAt(spans[s][point].second);
            const QPointF at = across ? QPointF(value, along) : QPointF(along, value);
            pieces.back().append(at);
            points.emplace_back(point, at);
        }
        for (const QPolygonF& piece : pieces)
            DrawSeriesLine(piece, series, series.Smooth);
        DrawPoints(group, series, points);
        // Fitted lines and error bars count the points across from 1.
        std::vector<std::pair<double, double>> values;
        std::vector<size_t> indices;
        for (const auto& [point, at] : points) {
            values.emplace_back(double(point + 1), spans[s][point].second);
            indices.push_back(point);
        }
        DrawFits(series, values, indices, [&](double x, double y) {
            const double along = categoryAt(x - 1) + middle, value = valueAt(y);
            return across ? QPointF(value, along) : QPointF(along, value);
        });
    }
}

template <typename TPlace>
void TChartPainting::DrawFits(const TChartSeries& series, const std::vector<std::pair<double, double>>& points,
                              const std::vector<size_t>& indices, TPlace place) {
    if (points.empty() || (series.Trendlines.empty() && series.ErrorBars.empty()))
        return;
    P.save();
    P.setClipRect(FPlot, Qt::IntersectClip);
    for (const TChartTrendline& line : series.Trendlines) {
        const QColor color = line.Look.Line.isValid() ? line.Look.Line : LineOf(series);
        if (IsNone(color))
            continue;
        const QPolygonF curve = TrendlineOf(line, points, place);
        P.setPen(QPen(color, line.Look.LineWidth >= 0 ? line.Look.LineWidth : AxisLineWidth * 2, line.Look.Dash,
                      Qt::FlatCap, Qt::RoundJoin));
        P.setBrush(Qt::NoBrush);
        P.drawPolyline(curve);
    }
    for (const TChartErrorBars& bars : series.ErrorBars)
        DrawErrorBars(bars, points, indices, place);
    P.restore();
}

template <typename TPlace>
void TChartPainting::DrawErrorBars(const TChartErrorBars& bars, const std::vector<std::pair<double, double>>& points,
                                   const std::vector<size_t>& indices, TPlace place) {
    const QColor color = bars.Look.Line.isValid() ? bars.Look.Line : QColor(TextInk);
    if (IsNone(color))
        return;
    double mean = 0, squares = 0;
    for (const auto& [x, y] : points)
        mean += (bars.IsAcross ? x : y) / double(points.size());
    for (const auto& [x, y] : points)
        squares += std::pow((bars.IsAcross ? x : y) - mean, 2);
    const double deviation = points.size() > 1 ? std::sqrt(squares / double(points.size() - 1)) : 0;
    P.setPen(QPen(color, bars.Look.LineWidth >= 0 ? bars.Look.LineWidth : AxisLineWidth, bars.Look.Dash));
    using enum TChartErrorBars::TKind;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto [x, y] = points[i];
        const double value = bars.IsAcross ? x : y;
        // Bars of the standard deviation stand about the values' mean, as charts draw them.
        const double middle = bars.Kind == StandardDeviation ? mean : value;
        double plus = 0, minus = 0;
        switch (bars.Kind) {
        case Fixed:
            plus = minus = bars.Value;
            break;
        case Percent:
            plus = minus = std::fabs(value) * bars.Value / 100;
            break;
        case StandardDeviation:
            plus = minus = deviation * bars.Value;
            break;
        case StandardError:
            plus = minus = deviation / std::sqrt(double(points.size()));
            break;
        case Custom: {
            // Custom amounts are by the point's index in its series.
            const size_t index = indices[i];
            const auto valueOf = [&](const std::vector<std::optional<double>>& values) {
                return index < values.size() && values[index] ? std::fabs(*values[index]) : 0.0;
            };
            plus = valueOf(bars.PlusValues), minus = valueOf(bars.MinusValues);
            break;
        }
        }
        const double high = middle + (bars.Plus ? plus : 0), low = middle - (bars.Minus ? minus : 0);
        const QPointF from = bars.IsAcross ? place(low, y) : place(x, low);
        const QPointF to = bars.IsAcross ? place(high, y) : place(x, high);
        P.drawLine(from, to);
        const QLineF span(from, to);
        if (!bars.HasEndCaps || span.length() <= 0)
            continue;
        const QPointF across = QPointF(-span.dy(), span.dx()) / span.length() * (MarkerSize / 2);
        if (bars.Minus)
            P.drawLine(from - across, from + across);
        if (bars.Plus)
            P.drawLine(to - across, to + across);
    }
}

void TChartPainting::DrawPoints(const TChartGroup& group, const TChartSeries& series,
                                const std::vector<std::pair<size_t, QPointF>>& points) {
    if (series.ShowsMarkers.value_or(group.ShowsMarkers))
        for (const auto& [point, at] : points)
            DrawSeriesMarker(series, at);
    const std::optional<TChartLabels>& labels = series.Labels ? series.Labels : group.Labels;
    if (!labels || !labels->Any())
        return;
    const QFont font = Font(labels->Look, FBase, false);
    for (const auto& [point, at] : points) {
        const QString text = LabelText(*labels, series, point, 0);
        if (labels->Position == "t")
            DrawTextAt(text, at - QPointF(0, MarkerSize), Qt::AlignHCenter | Qt::AlignBottom, font, labels->Look);
        else if (labels->Position == "ctr")
            DrawTextAt(text, at, Qt::AlignCenter, font, labels->Look);
        else
            DrawTextAt(text, at + QPointF(MarkerSize, 0), Qt::AlignLeft | Qt::AlignVCenter, font, labels->Look);
    }
}

void TChartPainting::PaintScatter(QRectF room) {
    const TChartGroup& group = C.Groups.front();
    const TChartAxis* across = nullptr;
    const TChartAxis* down = nullptr;
    for (const std::string& id : group.AxisIds)
        if (const TChartAxis* axis = C.Axis(id))
            (axis->Position == 'b' || axis->Position == 't' ? across : down) = axis;
    double leastX = std::numeric_limits<double>::infinity(), mostX = -leastX, leastY = leastX, mostY = -leastX;
    double largest = 0;
    double leastXAboveZero = leastX, leastYAboveZero = leastX;
    QString xFormat, yFormat;
    for (const TChartSeries& series : group.Series) {
        for (size_t i = 0; i < series.Values.size(); ++i) {
            if (!series.Values[i])
                continue;
            const double x = i < series.XValues.size() && series.XValues[i] ? *series.XValues[i] : double(i + 1);
            leastX = std::min(leastX, x), mostX = std::max(mostX, x);
            leastY = std::min(leastY, *series.Values[i]), mostY = std::max(mostY, *series.Values[i]);
            if (x > 0)
                leastXAboveZero = std::min(leastXAboveZero, x);
            if (*series.Values[i] > 0)
                leastYAboveZero = std::min(leastYAboveZero, *series.Values[i]);
            if (i < series.Sizes.size() && series.Sizes[i])
                largest = std::max(largest, std::fabs(*series.Sizes[i]));
        }
        if (xFormat.isEmpty())
            xFormat = series.XFormatCode;
        if (yFormat.isEmpty())
            yFormat = series.FormatCode;
    }
    if (!std::isfinite(leastX))
        return;
    const QFont font = Font(down ? down->LabelLook : TChartTextLook(), FBase, false);
    const QFontMetricsF metrics(font);
    const double gap = Padding / 2;
    const double bottomTitle = across && !across->IsDeleted && !across->Title.isEmpty()
                                   ? Measure(across->Title, Font(across->TitleLook, FBase, true)).height() + gap
                                   : 0;
    const double leftTitle = down && !down->IsDeleted && !down->Title.isEmpty()
                                 ? Measure(down->Title, Font(down->TitleLook, FBase, true)).height() + gap
                                 : 0;
    const double downLength = FPlacedPlot ? FPlacedPlot->height() : room.height() - bottomTitle;
    const int stepsDown = std::clamp(int(downLength / (metrics.height() * LinesPerStep)), 1, MostSteps);
    const TScale yScale = down && down->LogBase > 0 ? LogScaleOf(leastYAboveZero, mostY, *down)
                                                    : ScaleOf(leastY, mostY, stepsDown, down, true);
    std::vector<QString> yTicks;
    double widest = 0;
    for (const double tick : yScale.Ticks()) {
        yTicks.push_back(ShowsLabels(down) ? TickText(tick, down, yFormat, C.Date1904, yScale.StepAt(tick))
                                           : QString());
        widest = std::max(widest, metrics.horizontalAdvance(yTicks.back()));
    }
    QRectF plot = room;
    plot.setLeft(room.left() + leftTitle + (ShowsLabels(down) ? widest + gap : 0));
    plot.setBottom(room.bottom() - bottomTitle - (ShowsLabels(across) ? metrics.height() + gap / 2 : 0));
    plot.setTop(room.top() + metrics.height() / 2);
    plot.setRight(room.right() - metrics.height());
    if (FPlacedPlot)
        plot = *FPlacedPlot;
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    FPlot = plot;
    const int stepsAcross =
        std::clamp(int(plot.width() / (metrics.horizontalAdvance(QStringLiteral("0000.0")) * 1.5)), 1, MostSteps);
    const TScale xScale = across && across->LogBase > 0 ? LogScaleOf(leastXAboveZero, mostX, *across)
                                                        : ScaleOf(leastX, mostX, stepsAcross, across, true);
    if (C.PlotArea.Fill.isValid() && !IsNone(C.PlotArea.Fill))
        P.fillRect(plot, BrushOf(C.PlotArea.Fill, C.PlotArea.Gradient, plot));
    const auto place = [&](double x, double y) {
        const double a = std::clamp(xScale.Share(x), -0.05, 1.05), b = std::clamp(yScale.Share(y), -0.05, 1.05);
        return QPointF(plot.left() + (across && across->IsReversed ? 1 - a : a) * plot.width(),
                       plot.bottom() - (down && down->IsReversed ? 1 - b : b) * plot.height());
    };
    std::vector<QLineF> grid;
    for (const double tick : yScale.Ticks())
        grid.emplace_back(plot.left(), place(xScale.Low, tick).y(), plot.right(), place(xScale.Low, tick).y());
    DrawGrid(down, grid);
    grid.clear();
    for (const double tick : xScale.Ticks())
        grid.emplace_back(place(tick, yScale.Low).x(), plot.top(), place(tick, yScale.Low).x(), plot.bottom());
    DrawGrid(across, grid);
    const double biggest = std::min(plot.width(), plot.height()) / 4 * group.BubbleScale / 100;
    for (const TChartSeries& series : group.Series) {
        QPolygonF line;
        std::vector<std::pair<size_t, QPointF>> points;
        for (size_t i = 0; i < series.Values.size(); ++i) {
            if (!series.Values[i])
                continue;
            const double x = i < series.XValues.size() && series.XValues[i] ? *series.XValues[i] : double(i + 1);
            points.emplace_back(i, place(x, *series.Values[i]));
            line.append(points.back().second);
        }
        if (group.Kind == TChartKind::Bubble) {
            for (const auto& [i, at] : points) {
                const double size = i < series.Sizes.size() && series.Sizes[i] ? std::fabs(*series.Sizes[i]) : 0;
                const double radius = largest > 0 ? biggest * std::sqrt(size / largest) / 2 : 0;
                P.setPen(OutlineOf(series, int(i)));
                P.setBrush(FillBrushOf(series, int(i), group.VaryColors && group.Series.size() == 1,
                                       QRectF(at - QPointF(radius, radius), QSizeF(radius, radius) * 2)));
                P.drawEllipse(at, radius, radius);
            }
            continue;
        }
        if (group.ShowsScatterLines)
            DrawSeriesLine(line, series, series.Smooth);
        DrawPoints(group, series, points);
        std::vector<std::pair<double, double>> values;
        std::vector<size_t> indices;
        for (const auto& [i, at] : points) {
            values.emplace_back(i < series.XValues.size() && series.XValues[i] ? *series.XValues[i] : double(i + 1),
                                *series.Values[i]);
            indices.push_back(i);
        }
        DrawFits(series, values, indices, place);
    }
    // Each axis stands where the other crosses it.
    const double acrossAt = place(xScale.Low, yScale.Crossing(across)).y();
    const double downAt = place(xScale.Crossing(down), yScale.Low).x();
    DrawAxisLine(across, {plot.left(), acrossAt, plot.right(), acrossAt});
    DrawAxisLine(down, {downAt, plot.top(), downAt, plot.bottom()});
    if (ShowsLabels(down)) {
        const std::vector<double> ticks = yScale.Ticks();
        for (size_t i = 0; i < ticks.size(); ++i)
            DrawTextAt(yTicks[i], {plot.left() - gap, place(xScale.Low, ticks[i]).y()},
                       Qt::AlignRight | Qt::AlignVCenter, font, down ? down->LabelLook : TChartTextLook());
    }
    if (ShowsLabels(across))
        for (const double tick : xScale.Ticks())
            DrawTextAt(TickText(tick, across, xFormat, C.Date1904, xScale.StepAt(tick)),
                       {place(tick, yScale.Low).x(), plot.bottom() + gap / 2}, Qt::AlignHCenter | Qt::AlignTop, font,
                       across ? across->LabelLook : TChartTextLook());
    DrawAxisTitles(down, across, room, plot);
}

} // namespace ChartPainting
