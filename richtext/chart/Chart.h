#pragma once

#include "base/Bytes.h"
#include "richtext/docx/Shapes.h"
#include "richtext/model/Drawing.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// How a piece of a chart's text looks. Unset sizes and colours take the chart's own.
struct TChartTextLook {
    double Points = 0;
    std::optional<bool> Bold;
    QColor Color;
};

/// What a data label shows.
struct TChartLabels {
    bool Value = false;
    bool Percent = false;
    bool Category = false;
    bool Series = false;
    std::string Position; ///< As the file names it ("outEnd", "ctr", "bestFit"); empty for the kind's own.
    QString FormatCode;   ///< Empty for the values' own.
    TChartTextLook Look;

    bool Any() const { return Value || Percent || Category || Series; }
};

/// The fill and outline that a chart's shape properties give. An invalid colour is the automatic one; a
/// transparent one is none.
struct TChartLook {
    QColor Fill;
    QColor Line;
    double LineWidth = -1; ///< In twips; below zero for the automatic width.
    Qt::PenStyle Dash = Qt::SolidLine;
    TGradientFill Gradient; ///< Without stops where the fill is of one colour; then `Fill` is it.
};

/// The mark at each point of a line or scatter series.
enum class TChartSymbol { Automatic, None, Diamond, Square, Triangle, X, Star, Circle, Plus, Dash, Dot };

/// A line fitted to a series' points.
struct TChartTrendline {
    enum class TKind { Linear, Exponential, Logarithmic, Polynomial, Power, MovingAverage } Kind = TKind::Linear;
    int Order = 2;                    ///< Of a polynomial, 2 to 6.
    int Period = 2;                   ///< Of a moving average, in points.
    double Forward = 0, Backward = 0; ///< How far it runs on beyond the points, in the values across.
    TChartLook Look;
};

/// Bars that show how far each of a series' values may be out.
struct TChartErrorBars {
    bool IsAcross = false; ///< Of a scatter chart: along the values across.
    bool Plus = true, Minus = true;
    bool HasEndCaps = true;
    enum class TKind { Fixed, Percent, StandardDeviation, StandardError, Custom } Kind = TKind::Fixed;
    double Value = 1;
    std::vector<std::optional<double>> PlusValues, MinusValues; ///< Of custom ones, by point.
    TChartLook Look;
};

/// One series of a chart, with the values that the chart part keeps of it.
struct TChartSeries {
    int Index = 0; ///< Which of the automatic colours and markers it takes.
    QString Name;
    std::vector<QString> Categories;
    /// Of categories given as numbers, such as the dates of an axis of dates: the numbers and their format.
    std::vector<std::optional<double>> CategoryNumbers;
    QString CategoryFormat;
    /// The values are their category's; a point without one is missing.
    std::vector<std::optional<double>> Values;
    QString FormatCode;
    /// Of a scatter or bubble chart: the values across, and the bubbles' sizes.
    std::vector<std::optional<double>> XValues;
    QString XFormatCode;
    std::vector<std::optional<double>> Sizes;
    TChartLook Look;
    std::map<int, TChartLook> PointLooks;
    /// The share of the radius that a pie's slices, or each of them, stand out from its middle.
    double Explosion = 0;
    std::map<int, double> PointExplosions;
    std::optional<bool> ShowsMarkers; ///< Unset for the kind's own.
    TChartSymbol Symbol = TChartSymbol::Automatic;
    double MarkerPoints = 0; ///< The marker's size in points; 0 for the automatic one.
    TChartLook MarkerLook;
    bool Smooth = false;
    std::optional<TChartLabels> Labels;
    std::vector<TChartTrendline> Trendlines;
    std::vector<TChartErrorBars> ErrorBars;
};

enum class TChartKind { Bar, Line, Area, Pie, Doughnut, Scatter, Bubble, Radar };
enum class TChartGrouping { Standard, Clustered, Stacked, Percent };

/// One kind of chart in the plot area, with the series drawn so.
struct TChartGroup {
    TChartKind Kind = TChartKind::Bar;
    bool IsHorizontal = false; ///< Of bars: they stand along the value axis across.
    TChartGrouping Grouping = TChartGrouping::Standard;
    double GapWidth = 150; ///< Of bars, in hundredths of a bar's width.
    double Overlap = 0;    ///< Of bars, in hundredths of a bar's width; negative for a gap.
    double HoleSize = 50;  ///< Of a doughnut, in hundredths of its diameter.
    double FirstSliceAngle = 0;
    bool VaryColors = false;
    bool ShowsMarkers = false; ///< Of lines, scatter and radar charts.
    bool IsFilledRadar = false;
    bool Is3D = false; ///< Of bars and pies: drawn with their depth.
    bool ShowsScatterLines = true;
    double BubbleScale = 100;
    std::vector<TChartSeries> Series;
    std::optional<TChartLabels> Labels;
    std::vector<std::string> AxisIds;
};

/// An axis of a chart.
struct TChartAxis {
    std::string Id;
    bool IsValueAxis = false; ///< Else of categories or dates.
    char Position = 'b';      ///< 'b', 'l', 'r' or 't'.
    bool IsDeleted = false;
    bool IsReversed = false;
    bool ShowsLabels = true;
    std::optional<double> Minimum;
    std::optional<double> Maximum;
    std::optional<double> MajorUnit;
    QString FormatCode;
    bool FormatFromSource = true;
    bool HasGridlines = false;
    QColor GridColor;
    TChartLook Line;
    QString Title;
    TChartTextLook TitleLook;
    TChartTextLook LabelLook;
    bool CrossesBetween = true; ///< Of a value axis: the other axis's categories lie between its ticks.
    /// Where this axis crosses the other: at its zero (clamped to its range), its least or its most value, or at
    /// `CrossesAt` (in the other axis's values).
    enum class TCrosses { AutoZero, Min, Max, At } Crosses = TCrosses::AutoZero;
    double CrossesAt = 0;
    double LogBase = 0; ///< Of a value axis: the base of its logarithmic scale; 0 for a linear one.
    /// Of an axis of dates: the unit that its categories are counted in ('d', 'm' or 'y'), and the unit of its
    /// `MajorUnit`; 0 for an axis of categories.
    char BaseTimeUnit = 0;
    char MajorTimeUnit = 0;
    double LabelDegrees = 0; ///< Its labels turned so many degrees clockwise.
};

/// Where the file places a title or a legend, in shares of the chart's size: its top left corner, from the chart's
/// edges or moved by so much from its automatic place; and its size where given.
struct TChartPlace {
    QPointF At;
    QSizeF Size;
    bool FromEdges = false;
};

/// A chart as its part keeps it, ready to be drawn.
struct TChart {
    QSizeF Size; ///< In twips, as the document places it.
    std::optional<QString> Title;
    TChartTextLook TitleLook;
    std::optional<TChartPlace> TitlePlace;
    TChartTextLook TextLook;
    QString Font;
    char LegendPosition = 0; ///< 'r', 'l', 't', 'b' or 'c' for the top right corner; 0 for none.
    TChartTextLook LegendLook;
    std::optional<TChartPlace> LegendPlace;
    std::vector<int> HiddenLegendEntries; ///< By their place in the legend, from 0.
    TChartLook Area;
    TChartLook PlotArea;
    /// Where the file places the plot area, in shares of the chart's size; with `IsInnerPlot`, without its labels.
    std::optional<QRectF> PlotLayout;
    bool IsInnerPlot = false;
    std::vector<TChartGroup> Groups;
    std::vector<TChartAxis> Axes;
    std::vector<QColor> Accents; ///< The theme's accent colours, which series take in order.
    int ColorStyle = 2;          ///< Of the chart styles 1 to 48, which say how series are coloured.
    bool Date1904 = false;

    /// The axis with that id; null where there is none.
    const TChartAxis* Axis(std::string_view id) const;
};

/// What a chart shows where its file gives no text: the title of a chart or of an axis that holds none, and the name
/// of a series, with %1 for its number. Set once by a layer that knows the user's language, before charts are read.
struct TChartDefaultTexts {
    QString ChartTitle = QStringLiteral("Chart Title");
    QString AxisTitle = QStringLiteral("Axis Title");
    QString SeriesName = QStringLiteral("Series%1");
};
inline TChartDefaultTexts ChartDefaultTexts;

/// The chart of a chart part, of `size` twips; null where the part holds no kind of chart that is drawn here.
std::shared_ptr<const TChart> ReadChart(TBytes part, const TThemeColors& theme, QSizeF size);
