// The painting of one chart, whose parts are drawn in the files beside this one.
#pragma once

#include "richtext/chart/Chart.h"
#include "richtext/model/Drawing.h"

#include <QFont>
#include <QPainter>
#include <cmath>
#include <optional>
#include <vector>

namespace ChartPainting {

constexpr double TwipsPerPoint = 20;
constexpr double BasePoints = 10;
constexpr double TitleScale = 1.8;
constexpr double Padding = 7 * TwipsPerPoint;
constexpr double AutomaticLineWidth = 2.25 * TwipsPerPoint;
constexpr double AxisLineWidth = 0.75 * TwipsPerPoint;
constexpr double MarkerSize = 5 * TwipsPerPoint;
constexpr double LegendSwatch = 7 * TwipsPerPoint;
/// Of the value axes: no more steps than these, and each at least this many text lines apart.
constexpr int MostSteps = 10;
constexpr double LinesPerStep = 1.2;
/// A line of text is this many times its font's size high; a chart's text shrinks to fit it to no less than this share.
constexpr double LineHeight = 1.2;
constexpr double SmallestTextScale = 0.6;
constexpr double FullCircle = 360;
/// Of bars and pies drawn with their depth: how deep, in shares of the plot's smaller side; and how much darker
/// their sides and tops are than their fronts.
constexpr double DepthShare = 0.08;
constexpr double SideShade = -0.3;
constexpr double TopShade = -0.2;
/// A pie drawn with its depth is seen from above at this slant: its height a share of its width.
constexpr double PieTilt = 0.55;
constexpr QRgb AxisInk = 0x868686;
constexpr QRgb BorderInk = 0xD9D9D9;
constexpr QRgb TextInk = 0x000000;

inline bool IsNone(const QColor& color) {
    return color.isValid() && color.alpha() == 0;
}

inline QColor Shaded(const QColor& base, double shade) {
    float hue = 0, saturation = 0, lightness = 0;
    base.getHslF(&hue, &saturation, &lightness);
    lightness = float(shade < 0 ? lightness * (1 + shade) : lightness + (1 - lightness) * shade);
    return QColor::fromHslF(hue, saturation, std::clamp(lightness, 0.0f, 1.0f));
}

/// The colour that the series or point of this index, of `count`, takes where the file gives none. By the chart's
/// style: the theme's accents in order, and after them the same again darker, then lighter; or shades of one accent,
/// or of grey, from dark to light.
inline QColor AutomaticColor(const TChart& chart, int index, int count) {
    constexpr double Rounds[] = {0, -0.25, 0.4, -0.5, 0.2, -0.4, 0.6};
    constexpr double Darkest = -0.2, Lightest = 0.5;
    index = std::max(index, 0);
    const int scheme = (std::clamp(chart.ColorStyle, 1, 48) - 1) % 8 + 1;
    if (scheme != 2) {
        const QColor base = scheme == 1 ? QColor(0x7F7F7F) : chart.Accents[size_t(scheme - 3) % chart.Accents.size()];
        const double share = count > 1 ? double(std::min(index, count - 1)) / (count - 1) : 0.5;
        return Shaded(base, count > 1 ? Darkest + (Lightest - Darkest) * share : 0);
    }
    const int accents = int(chart.Accents.size());
    return Shaded(chart.Accents[size_t(index % accents)], Rounds[size_t(index / accents) % std::size(Rounds)]);
}

struct TLegendEntry {
    QString Text;
    QColor Fill;
    QColor Line;
    Qt::PenStyle Dash = Qt::SolidLine;
    TChartSymbol Marker = TChartSymbol::None;
    QColor MarkerFill;
    QColor MarkerLine;
};

/// The brush of a fill of `color`, or of its gradient over `bounds` where it has one.
inline QBrush BrushOf(const QColor& color, const TGradientFill& gradient, const QRectF& bounds) {
    if (gradient.Stops.size() < 2 || bounds.isEmpty())
        return IsNone(color) ? QBrush(Qt::NoBrush) : QBrush(color);
    QGradientStops stops;
    for (const auto& [at, each] : gradient.Stops)
        stops.append({std::clamp(at, 0.0, 1.0), each});
    if (gradient.Kind == TGradientFill::TKind::Linear)
        return LinearGradientBrush(gradient, bounds);
    // Rings out from the focus to the farthest corner.
    const QPointF focus(bounds.left() + gradient.Focus.center().x() * bounds.width(),
                        bounds.top() + gradient.Focus.center().y() * bounds.height());
    double radius = 0;
    for (const QPointF corner : {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()})
        radius = std::max(radius, std::hypot(corner.x() - focus.x(), corner.y() - focus.y()));
    QRadialGradient rings(focus, std::max(radius, 1.0));
    rings.setStops(stops);
    return QBrush(rings);
}

/// The symbols that series take in turn where their file names none.
inline TChartSymbol AutomaticSymbol(int index) {
    constexpr TChartSymbol Symbols[] = {TChartSymbol::Diamond, TChartSymbol::Square, TChartSymbol::Triangle,
                                        TChartSymbol::X,       TChartSymbol::Star,   TChartSymbol::Circle,
                                        TChartSymbol::Plus};
    return Symbols[size_t(std::max(index, 0)) % std::size(Symbols)];
}

class TChartPainting {
public:
    TChartPainting(const TChart& chart, QPainter& painter);

    void Paint();

private:
    // ----- Text

    QFont Font(const TChartTextLook& look, double points, bool bold) const;

    static QRectF Measure(const QString& text, const QFont& font, double width = 1e7);

    void DrawText(const QString& text, const QRectF& box, Qt::Alignment alignment, const QFont& font,
                  const TChartTextLook& look, bool wraps = true);

    /// Text placed by one point of its box: `alignment` says which.
    void DrawTextAt(const QString& text, QPointF at, Qt::Alignment alignment, const QFont& font,
                    const TChartTextLook& look);

    void DrawTurnedText(const QString& text, QPointF middle, const QFont& font, const TChartTextLook& look);

    // ----- Colours and marks

    QColor FillOf(const TChartSeries& series, int point, bool varies) const;

    /// The brush of a series' or a point's fill over `bounds`: its gradient where it has one.
    QBrush FillBrushOf(const TChartSeries& series, int point, bool varies, const QRectF& bounds) const;

    QColor LineOf(const TChartSeries& series) const;

    double LineWidthOf(const TChartSeries& series) const;

    QPen OutlineOf(const TChartSeries& series, int point) const;

    /// A marker of `symbol`, `size` twips across; an invalid or transparent colour draws no fill or no outline.
    void DrawMarker(QPointF at, TChartSymbol symbol, const QColor& fill, const QColor& line, double size = MarkerSize);

    /// The symbol, fill and outline of a series' markers: their own, else the series' line colour.
    void DrawSeriesMarker(const TChartSeries& series, QPointF at, double scale = 1);

    // ----- Legend

    std::vector<TLegendEntry> LegendEntries() const;

    void PlaceLegend(QRectF& room);

    void DrawEntries(const std::vector<TLegendEntry>& entries, std::vector<QPointF> places, double textWidth,
                     double line, const QFont& font);

    // ----- Charts with axes of categories and values

    struct TAxes {
        const TChartAxis* Categories = nullptr;
        const TChartAxis* Values = nullptr;
    };

    TAxes AxesOf(const TChartGroup& group) const;

    /// The value that a bar or area of a stack rises from and to, or the value of a point alone.
    static std::vector<std::vector<std::pair<double, double>>> Stacked(const TChartGroup& group, size_t count);

    void DrawGrid(const TChartAxis* axis, const std::vector<QLineF>& lines);

    void DrawAxisLine(const TChartAxis* axis, const QLineF& line);

    bool ShowsLabels(const TChartAxis* axis) const { return !axis || (!axis->IsDeleted && axis->ShowsLabels); }

    /// The side and the top of a bar drawn with its depth, going back up and to the right, darker than its front.
    void DrawDepth(const QRectF& bar, const QColor& fill, const QPen& outline, double depth);

    void PaintCategories(QRectF room);

    void DrawAxisTitles(const TChartAxis* left, const TChartAxis* bottom, const QRectF& room, const QRectF& plot);

    template <typename TCategoryAt, typename TValueAt>
    void PaintBars(const TChartGroup& group, const std::vector<std::vector<std::pair<double, double>>>& spans,
                   double band, bool across, TCategoryAt categoryAt, TValueAt valueAt, double base, double depth);

    QString LabelText(const TChartLabels& labels, const TChartSeries& series, size_t point, double share) const;

    template <typename TCategoryAt, typename TValueAt>
    void PaintAreas(const TChartGroup& group, const std::vector<std::vector<std::pair<double, double>>>& spans,
                    double middle, bool across, TCategoryAt categoryAt, TValueAt valueAt);

    void DrawSeriesLine(const QPolygonF& points, const TChartSeries& series, bool smooth);

    template <typename TCategoryAt, typename TValueAt>
    void PaintLines(const TChartGroup& group, const std::vector<std::vector<std::pair<double, double>>>& spans,
                    double middle, bool across, TCategoryAt categoryAt, TValueAt valueAt);

    /// A series' trendlines and error bars, through `place`, which takes values across and up to the plot.
    template <typename TPlace>
    void DrawFits(const TChartSeries& series, const std::vector<std::pair<double, double>>& points,
                  const std::vector<size_t>& indices, TPlace place);

    /// Error bars at each point, with caps across their ends.
    template <typename TPlace>
    void DrawErrorBars(const TChartErrorBars& bars, const std::vector<std::pair<double, double>>& points,
                       const std::vector<size_t>& indices, TPlace place);

    void DrawPoints(const TChartGroup& group, const TChartSeries& series,
                    const std::vector<std::pair<size_t, QPointF>>& points);

    // ----- Scatter and bubble charts

    void PaintScatter(QRectF room);

    // ----- Pie, doughnut and radar charts

    void PaintPie(const TChartGroup& group, QRectF room);

    void PaintRadar(const TChartGroup& group, QRectF room);

    const TChart& C;
    QPainter& P;
    double FBase = BasePoints;
    int FSeriesCount = 0;
    double FTextScale = 1;
    std::optional<QRectF> FPlacedPlot;
    QRectF FPlot;
};

} // namespace ChartPainting
