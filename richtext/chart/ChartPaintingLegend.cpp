// The legend of a chart: its entries, where it stands and how they are drawn.
#include "richtext/chart/ChartPainting.h"

#include <QFontMetricsF>
#include <QPainterPath>

namespace ChartPainting {

std::vector<TLegendEntry> TChartPainting::LegendEntries() const {
    std::vector<TLegendEntry> entries;
    const TChartGroup& first = C.Groups.front();
    if (first.VaryColors && first.Series.size() == 1 && first.Kind != TChartKind::Scatter &&
        first.Kind != TChartKind::Bubble) {
        const TChartSeries& series = first.Series.front();
        for (size_t i = 0; i < series.Values.size(); ++i)
            if (!std::ranges::count(C.HiddenLegendEntries, int(i)))
                entries.push_back({i < series.Categories.size() ? series.Categories[i] : QString::number(i + 1),
                                   FillOf(series, int(i), true)});
        return entries;
    }
    int place = 0;
    for (const TChartGroup& group : C.Groups)
        for (const TChartSeries& series : group.Series) {
            if (std::ranges::count(C.HiddenLegendEntries, place++))
                continue;
            const bool isLine = group.Kind == TChartKind::Line || group.Kind == TChartKind::Scatter ||
                                (group.Kind == TChartKind::Radar && !group.IsFilledRadar);
            TLegendEntry entry{series.Name};
            if (isLine) {
                entry.Line = LineOf(series);
                entry.Dash = series.Look.Dash;
                if (series.ShowsMarkers.value_or(group.ShowsMarkers)) {
                    entry.Marker =
                        series.Symbol == TChartSymbol::Automatic ? AutomaticSymbol(series.Index) : series.Symbol;
                    const QColor automatic = entry.Line.isValid() && !IsNone(entry.Line) ? entry.Line : Qt::gray;
                    entry.MarkerFill = series.MarkerLook.Fill.isValid() ? series.MarkerLook.Fill : automatic;
                    entry.MarkerLine = series.MarkerLook.Line.isValid() ? series.MarkerLook.Line : automatic;
                }
            } else {
                entry.Fill = FillOf(series, -1, false);
            }
            entries.push_back(entry);
        }
    // Bars and areas stacked upwards are listed from the top, as they stand.
    const bool stacksUp = (first.Kind == TChartKind::Bar && !first.IsHorizontal) || first.Kind == TChartKind::Area;
    if (stacksUp && first.Grouping != TChartGrouping::Clustered && first.Grouping != TChartGrouping::Standard &&
        C.LegendPosition != 't' && C.LegendPosition != 'b')
        std::ranges::reverse(entries);
    return entries;
}

void TChartPainting::PlaceLegend(QRectF& room) {
    if (!C.LegendPosition || C.Groups.empty())
        return;
    const std::vector<TLegendEntry> entries = LegendEntries();
    if (entries.empty())
        return;
    const QFont font = Font(C.LegendLook, FBase, false);
    const QFontMetricsF metrics(font);
    const double line = metrics.height() * 1.2;
    const double gap = LegendSwatch / 2;
    double widest = 0;
    for (const TLegendEntry& entry : entries)
        widest = std::max(widest, metrics.horizontalAdvance(entry.Text));
    const bool isColumn = C.LegendPosition != 't' && C.LegendPosition != 'b';
    std::vector<QPointF> places;
    if (isColumn) {
        const double width = std::min(LegendSwatch * 1.5 + widest, room.width() * 0.4);
        const double height = std::min(line * double(entries.size()), room.height());
        const double left = C.LegendPosition == 'l' ? room.left() : room.right() - width;
        const double top = C.LegendPosition == 'c' ? room.top() : room.center().y() - height / 2;
        for (size_t i = 0; i < entries.size() && (i + 1) * line <= height + 1; ++i)
            places.emplace_back(left, top + double(i) * line);
        if (C.LegendPosition == 'l')
            room.setLeft(room.left() + width + Padding);
        else
            room.setRight(room.right() - width - Padding);
        DrawEntries(entries, places, width - LegendSwatch * 1.5, line, font);
        return;
    }
    // In rows, each as wide as its text.
    std::vector<std::vector<size_t>> rows(1);
    double rowWidth = 0;
    const auto widthOf = [&](size_t i) {
        return LegendSwatch + gap + metrics.horizontalAdvance(entries[i].Text) + gap * 2;
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!rows.back().empty() && rowWidth + widthOf(i) > room.width()) {
            rows.emplace_back();
            rowWidth = 0;
        }
        rows.back().push_back(i);
        rowWidth += widthOf(i);
    }
    const double height = std::min(line * double(rows.size()), room.height() / 3);
    const double top = C.LegendPosition == 't' ? room.top() : room.bottom() - height;
    std::vector<TLegendEntry> shown;
    for (size_t row = 0; row < rows.size() && (row + 1) * line <= height + 1; ++row) {
        double width = 0;
        for (const size_t i : rows[row])
            width += widthOf(i);
        double left = room.center().x() - width / 2;
        for (const size_t i : rows[row]) {
            shown.push_back(entries[i]);
            places.emplace_back(left, top + double(row) * line);
            left += widthOf(i);
        }
    }
    if (C.LegendPosition == 't')
        room.setTop(room.top() + height + Padding / 2);
    else
        room.setBottom(room.bottom() - height - Padding / 2);
    DrawEntries(shown, places, widest, line, font);
}

void TChartPainting::DrawEntries(const std::vector<TLegendEntry>& entries, std::vector<QPointF> places,
                                 double textWidth, double line, const QFont& font) {
    const QFontMetricsF metrics(font);
    if (C.LegendPlace && !places.empty()) {
        // Placed by the file: from the chart's edges, or moved from its own place; the plot keeps its room.
        QPointF corner = places.front();
        for (const QPointF& place : places)
            corner = QPointF(std::min(corner.x(), place.x()), std::min(corner.y(), place.y()));
        const QPointF at(C.LegendPlace->At.x() * C.Size.width(), C.LegendPlace->At.y() * C.Size.height());
        const QPointF by = C.LegendPlace->FromEdges ? at - corner : at;
        for (QPointF& place : places)
            place += by;
    }
    for (size_t i = 0; i < places.size(); ++i) {
        const TLegendEntry& entry = entries[i];
        const QPointF middle = places[i] + QPointF(LegendSwatch / 2, line / 2);
        if (entry.Line.isValid()) {
            if (!IsNone(entry.Line)) {
                P.setPen(QPen(entry.Line, AutomaticLineWidth, entry.Dash));
                P.drawLine(middle - QPointF(LegendSwatch / 2, 0), middle + QPointF(LegendSwatch / 2, 0));
            }
            DrawMarker(middle, entry.Marker, entry.MarkerFill, entry.MarkerLine, MarkerSize * 0.8);
        } else {
            P.setPen(Qt::NoPen);
            P.setBrush(IsNone(entry.Fill) ? QColor(Qt::transparent) : entry.Fill);
            const double side = LegendSwatch * 0.8;
            P.drawRect(QRectF(middle - QPointF(side / 2, side / 2), QSizeF(side, side)));
        }
        DrawText(metrics.elidedText(entry.Text, Qt::ElideRight, std::max(textWidth, 1.0) + 2),
                 QRectF(places[i].x() + LegendSwatch * 1.5, places[i].y(), std::max(textWidth, 1.0) + 2, line),
                 Qt::AlignLeft | Qt::AlignVCenter, font, C.LegendLook, false);
    }
}

} // namespace ChartPainting
