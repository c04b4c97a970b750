#include "richtext/chart/Chart.h"
#include "richtext/chart/ChartNumbers.h"
#include "richtext/docx/Properties.h"

#include <charconv>
#include <cmath>

namespace {

/// More points or series than these are damage, or a chart no one could read; the rest are left out.
constexpr int MostPoints = 10000;
constexpr size_t MostSeries = 255;
constexpr double EmusPerTwip = 635;
/// DrawingML gives font sizes in hundredths of a point, and angles in 60000ths of a degree.
constexpr double FontSizeUnits = 100;
constexpr double WidestLine = 20 * 72;

std::optional<double> NumberIn(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '+'))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

double NumberOf(const TDocXMLItem& item, double fallback) {
    return item ? NumberIn(TextOf(item)).value_or(fallback) : fallback;
}

/// A Boolean element is true where it gives no value.
bool IsSet(const TDocXMLItem& item, bool fallback = false) {
    if (!item)
        return fallback;
    const std::optional<std::string_view> value = item.Attribute("val");
    return !value || *value == "1" || *value == "true";
}

/// A chart's texts are labels and titles; more than this, from a damaged file, would only take long to measure.
constexpr size_t MostCharacters = 1000;

QString Utf8(std::string_view text) {
    text = text.substr(0, MostCharacters * 4);
    return QString::fromUtf8(text.data(), qsizetype(text.size())).left(MostCharacters);
}

/// The text of rich text (`c:rich`): its paragraphs, one a line.
QString RichText(const TDocXMLItem& rich) {
    QStringList paragraphs;
    for (const auto& paragraph : rich.Items) {
        if (paragraph->LocalName() != "p")
            continue;
        QString text;
        for (const auto& run : paragraph->Items)
            if (run->LocalName() == "r" || run->LocalName() == "fld")
                text += Utf8((*run)["t"].Value);
            else if (run->LocalName() == "br")
                text += u'\n';
        paragraphs.append(text);
    }
    return paragraphs.join(u'\n');
}

Qt::PenStyle DashOf(std::string_view dash) {
    if (dash.empty() || dash == "solid")
        return Qt::SolidLine;
    if (dash == "dot" || dash == "sysDot")
        return Qt::DotLine;
    if (dash.ends_with("DashDotDot"))
        return Qt::DashDotDotLine;
    if (dash.ends_with("DashDot") || dash == "dashDot")
        return Qt::DashDotLine;
    return Qt::DashLine;
}

TChartSymbol SymbolOf(std::string_view name) {
    constexpr std::pair<std::string_view, TChartSymbol> Symbols[] = {
        {"none", TChartSymbol::None},     {"diamond", TChartSymbol::Diamond},
        {"square", TChartSymbol::Square}, {"triangle", TChartSymbol::Triangle},
        {"x", TChartSymbol::X},           {"star", TChartSymbol::Star},
        {"circle", TChartSymbol::Circle}, {"plus", TChartSymbol::Plus},
        {"dash", TChartSymbol::Dash},     {"dot", TChartSymbol::Dot}};
    for (const auto& [each, symbol] : Symbols)
        if (each == name)
            return symbol;
    return TChartSymbol::Automatic;
}

char TimeUnitOf(std::string_view unit) {
    return unit == "months" ? 'm' : unit == "years" ? 'y' : unit == "days" ? 'd' : 0;
}

class TChartReader {
public:
    TChartReader(const TThemeColors& theme, TChart& chart) : FTheme(theme), FChart(chart) {}

    TChartLook LookOf(const TDocXMLItem& properties) const {
        TChartLook look;
        if (!properties)
            return look;
        bool unset = false;
        look.Fill = DrawingMLFill(properties, FTheme, unset);
        if (!unset && !look.Fill.isValid())
            look.Fill = Qt::transparent;
        else if (unset)
            look.Fill = QColor();
        if (const TDocXMLItem& line = properties["ln"]) {
            look.Line = DrawingMLFill(line, FTheme, unset);
            if (!unset && !look.Line.isValid())
                look.Line = Qt::transparent;
            else if (unset)
                look.Line = QColor();
            if (const std::optional<double> width = NumberIn(line.Attribute("w").value_or("")))
                look.LineWidth = std::clamp(*width / EmusPerTwip, 0.0, WidestLine);
            look.Dash = DashOf(line["prstDash"].Attribute("val").value_or(""));
        }
        if (const TDocXMLItem& gradient = properties["gradFill"])
            look.Gradient = GradientOf(gradient);
        return look;
    }

    /// A DrawingML gradient: its stops in order, and its way along a line or out from a focus.
    TGradientFill GradientOf(const TDocXMLItem& gradient) const {
        constexpr double ShareUnits = 100000, AngleUnits = 60000;
        TGradientFill fill;
        for (const auto& stop : gradient["gsLst"].Items)
            if (stop->LocalName() == "gs")
                if (const QColor color = DrawingMLColor(*stop, FTheme); color.isValid())
                    fill.Stops.emplace_back(
                        std::clamp(NumberIn(stop->Attribute("pos").value_or("")).value_or(0) / ShareUnits, 0.0, 1.0),
                        color);
        std::ranges::stable_sort(fill.Stops, {}, &std::pair<double, QColor>::first);
        if (fill.Stops.size() < 2 || fill.Stops.size() > MostSeries) {
            fill.Stops.clear();
            return fill;
        }
        if (const TDocXMLItem& path = gradient["path"]) {
            fill.Kind = path.Attribute("path").value_or("") == "circle" ? TGradientFill::TKind::Circle
                                                                        : TGradientFill::TKind::Rectangle;
            const TDocXMLItem& to = path["fillToRect"];
            const auto share = [&](const char* side) {
                return std::clamp(NumberIn(to.Attribute(side).value_or("")).value_or(0) / ShareUnits, 0.0, 1.0);
            };
            const double left = share("l"), top = share("t");
            fill.Focus = QRectF(left, top, std::max(1 - left - share("r"), 0.0), std::max(1 - top - share("b"), 0.0));
        } else {
            const TDocXMLItem& line = gradient["lin"];
            fill.Degrees = std::fmod(NumberIn(line.Attribute("ang").value_or("")).value_or(0) / AngleUnits, 360.0);
            const std::string_view scaled = line.Attribute("scaled").value_or("");
            fill.IsScaled = scaled == "1" || scaled == "true";
        }
        return fill;
    }

    /// From the run properties of text, or from its text properties' (`c:txPr`) first paragraph.
    TChartTextLook TextLookOf(const TDocXMLItem& holder, TChartTextLook look = {}) const {
        const TDocXMLItem* properties = nullptr;
        if (const TDocXMLItem& text = holder["txPr"])
            properties = &text["p"]["pPr"]["defRPr"];
        if (const TDocXMLItem& rich = holder["tx"]["rich"]) {
            const TDocXMLItem& paragraph = rich["p"];
            properties = paragraph["r"]["rPr"] ? &paragraph["r"]["rPr"] : &paragraph["pPr"]["defRPr"];
        }
        if (!properties || !*properties)
            return look;
        if (const std::optional<double> size = NumberIn(properties->Attribute("sz").value_or("")); size && *size > 0)
            look.Points = std::min(*size / FontSizeUnits, 400.0);
        if (const std::optional<std::string_view> bold = properties->Attribute("b"))
            look.Bold = *bold == "1" || *bold == "true";
        if (const TDocXMLItem& fill = (*properties)["solidFill"])
            look.Color = DrawingMLColor(fill, FTheme);
        return look;
    }

    /// The points of a cache or a literal (`c:numCache`, `c:strLit`, `c:lvl`), by their index.
    template <typename TValue, typename TRead>
    std::vector<TValue> PointsOf(const TDocXMLItem& cache, TRead read) const {
        std::vector<TValue> values(size_t(std::clamp(NumberOf(cache["ptCount"], 0), 0.0, double(MostPoints))));
        for (const auto& point : cache.Items) {
            if (point->LocalName() != "pt")
                continue;
            const int index = int(std::clamp(NumberIn(TextOf(*point, "idx")).value_or(-1), -1.0, double(MostPoints)));
            if (index < 0 || index >= MostPoints)
                continue;
            if (size_t(index) >= values.size())
                values.resize(size_t(index) + 1);
            values[size_t(index)] = read((*point)["v"].Value);
        }
        return values;
    }

    /// The numbers of a data source (`c:val`, `c:xVal`), and their format.
    std::vector<std::optional<double>> NumbersOf(const TDocXMLItem& source, QString& formatCode) const {
        const TDocXMLItem* cache = &source["numRef"]["numCache"];
        if (!*cache)
            cache = &source["numLit"];
        formatCode = Utf8((*cache)["formatCode"].Value);
        return PointsOf<std::optional<double>>(*cache, [](const std::string& text) { return NumberIn(text); });
    }

    /// The texts of a data source (`c:cat`, `c:tx`): strings as they are, numbers in their format.
    std::vector<QString> TextsOf(const TDocXMLItem& source) const {
        for (const char* kind : {"strRef", "strLit", "multiLvlStrRef"}) {
            const TDocXMLItem& reference = source[kind];
            const TDocXMLItem& cache = std::string_view(kind) == "strLit"   ? reference
                                       : std::string_view(kind) == "strRef" ? reference["strCache"]
                                                                            : reference["multiLvlStrCache"]["lvl"];
            if (cache)
                return PointsOf<QString>(cache, [](const std::string& text) { return Utf8(text); });
        }
        QString format;
        const std::vector<std::optional<double>> numbers = NumbersOf(source, format);
        std::vector<QString> texts;
        texts.reserve(numbers.size());
        for (const std::optional<double>& number : numbers)
            texts.push_back(number ? FormatChartNumber(*number, format, FChart.Date1904) : QString());
        return texts;
    }

    std::optional<TChartLabels> LabelsOf(const TDocXMLItem& labels) const {
        if (!labels || IsSet(labels["delete"]))
            return std::nullopt;
        TChartLabels read;
        read.Value = IsSet(labels["showVal"]);
        read.Percent = IsSet(labels["showPercent"]);
        read.Category = IsSet(labels["showCatName"]);
        read.Series = IsSet(labels["showSerName"]);
        read.Position = TextOf(labels["dLblPos"]);
        const TDocXMLItem& format = labels["numFmt"];
        if (const std::optional<std::string_view> linked = format.Attribute("sourceLinked");
            format && !(linked && (*linked == "1" || *linked == "true")))
            read.FormatCode = Utf8(format.Attribute("formatCode").value_or(""));
        read.Look = TextLookOf(labels);
        return read;
    }

    TChartSeries SeriesOf(const TDocXMLItem& series, double index) const {
        TChartSeries read;
        read.Index = int(std::clamp(NumberOf(series["idx"], index), 0.0, double(MostPoints)));
        const TDocXMLItem& name = series["tx"];
        if (const TDocXMLItem& plain = name["v"])
            read.Name = Utf8(plain.Value);
        else if (const std::vector<QString> texts = TextsOf(name); !texts.empty())
            read.Name = texts.front();
        read.Look = LookOf(series["spPr"]);
        if (const TDocXMLItem& categories = series["cat"]) {
            read.Categories = TextsOf(categories);
            if (categories["numRef"] || categories["numLit"])
                read.CategoryNumbers = NumbersOf(categories, read.CategoryFormat);
        }
        if (const TDocXMLItem& values = series["val"])
            read.Values = NumbersOf(values, read.FormatCode);
        else if (const TDocXMLItem& down = series["yVal"])
            read.Values = NumbersOf(down, read.FormatCode);
        if (const TDocXMLItem& across = series["xVal"]) {
            read.XValues = NumbersOf(across, read.XFormatCode);
            if (read.XValues.empty() || std::ranges::all_of(read.XValues, [](auto& x) { return !x; })) {
                // Texts across are counted from 1, as the points are.
                read.Categories = TextsOf(across);
                read.XValues.clear();
            }
        }
        if (const TDocXMLItem& sizes = series["bubbleSize"]) {
            QString format;
            read.Sizes = NumbersOf(sizes, format);
        }
        constexpr double Percent = 100;
        read.Explosion = std::clamp(NumberOf(series["explosion"], 0), 0.0, 400.0) / Percent;
        for (const auto& point : series.Items) {
            if (point->LocalName() != "dPt")
                continue;
            const int index = int(std::clamp(NumberOf((*point)["idx"], -1), -1.0, double(MostPoints)));
            if (index < 0)
                continue;
            read.PointLooks[index] = LookOf((*point)["spPr"]);
            if (const TDocXMLItem& explosion = (*point)["explosion"])
                read.PointExplosions[index] = std::clamp(NumberOf(explosion, 0), 0.0, 400.0) / Percent;
        }
        if (const TDocXMLItem& marker = series["marker"]) {
            if (const TDocXMLItem& symbol = marker["symbol"]) {
                read.ShowsMarkers = TextOf(symbol) != "none";
                read.Symbol = SymbolOf(TextOf(symbol));
            }
            constexpr double LeastMarker = 2, MostMarker = 72;
            if (const TDocXMLItem& size = marker["size"])
                read.MarkerPoints = std::clamp(NumberOf(size, 0), LeastMarker, MostMarker);
            read.MarkerLook = LookOf(marker["spPr"]);
        }
        constexpr size_t MostLines = 8;
        for (const auto& item : series.Items) {
            if (item->LocalName() == "trendline" && read.Trendlines.size() < MostLines) {
                TChartTrendline line;
                const std::string_view kind = TextOf((*item)["trendlineType"]);
                using enum TChartTrendline::TKind;
                line.Kind = kind == "exp"         ? Exponential
                            : kind == "log"       ? Logarithmic
                            : kind == "poly"      ? Polynomial
                            : kind == "power"     ? Power
                            : kind == "movingAvg" ? MovingAverage
                                                  : Linear;
                line.Order = int(std::clamp(NumberOf((*item)["order"], 2), 2.0, 6.0));
                line.Period = int(std::clamp(NumberOf((*item)["period"], 2), 2.0, double(MostPoints)));
                constexpr double Farthest = 1e9;
                line.Forward = std::clamp(NumberOf((*item)["forward"], 0), 0.0, Farthest);
                line.Backward = std::clamp(NumberOf((*item)["backward"], 0), 0.0, Farthest);
                line.Look = LookOf((*item)["spPr"]);
                read.Trendlines.push_back(line);
            } else if (item->LocalName() == "errBars" && read.ErrorBars.size() < MostLines) {
                TChartErrorBars bars;
                bars.IsAcross = TextOf((*item)["errDir"]) == "x";
                const std::string_view type = TextOf((*item)["errBarType"]);
                bars.Plus = type != "minus";
                bars.Minus = type != "plus";
                bars.HasEndCaps = !IsSet((*item)["noEndCap"]);
                const std::string_view kind = TextOf((*item)["errValType"]);
                using enum TChartErrorBars::TKind;
                bars.Kind = kind == "percentage" ? Percent
                            : kind == "stdDev"   ? StandardDeviation
                            : kind == "stdErr"   ? StandardError
                            : kind == "cust"     ? Custom
                                                 : Fixed;
                bars.Value = std::fabs(NumberOf((*item)["val"], 1));
                QString format;
                if (const TDocXMLItem& plus = (*item)["plus"])
                    bars.PlusValues = NumbersOf(plus, format);
                if (const TDocXMLItem& minus = (*item)["minus"])
                    bars.MinusValues = NumbersOf(minus, format);
                bars.Look = LookOf((*item)["spPr"]);
                read.ErrorBars.push_back(std::move(bars));
            }
        }
        read.Smooth = IsSet(series["smooth"]);
        read.Labels = LabelsOf(series["dLbls"]);
        return read;
    }

    std::optional<TChartGroup> GroupOf(const TDocXMLItem& item) const {
        constexpr std::pair<std::string_view, TChartKind> Kinds[] = {
            {"barChart", TChartKind::Bar},           {"bar3DChart", TChartKind::Bar},
            {"lineChart", TChartKind::Line},         {"line3DChart", TChartKind::Line},
            {"stockChart", TChartKind::Line},        {"areaChart", TChartKind::Area},
            {"area3DChart", TChartKind::Area},       {"pieChart", TChartKind::Pie},
            {"pie3DChart", TChartKind::Pie},         {"ofPieChart", TChartKind::Pie},
            {"doughnutChart", TChartKind::Doughnut}, {"scatterChart", TChartKind::Scatter},
            {"bubbleChart", TChartKind::Bubble},     {"radarChart", TChartKind::Radar}};
        const auto kind = std::ranges::find(Kinds, item.LocalName(), &std::pair<std::string_view, TChartKind>::first);
        if (kind == std::end(Kinds))
            return std::nullopt;
        TChartGroup group;
        group.Kind = kind->second;
        group.IsHorizontal = TextOf(item["barDir"]) == "bar";
        const std::string_view grouping = TextOf(item["grouping"]);
        group.Grouping = grouping == "stacked"          ? TChartGrouping::Stacked
                         : grouping == "percentStacked" ? TChartGrouping::Percent
                         : grouping == "clustered" || (group.Kind == TChartKind::Bar && grouping.empty())
                             ? TChartGrouping::Clustered
                             : TChartGrouping::Standard;
        group.GapWidth = std::clamp(NumberOf(item["gapWidth"], 150), 0.0, 500.0);
        group.Overlap =
            std::clamp(NumberOf(item["overlap"], group.Grouping == TChartGrouping::Clustered ? 0 : 100), -100.0, 100.0);
        group.HoleSize = std::clamp(NumberOf(item["holeSize"], 50), 10.0, 90.0);
        group.FirstSliceAngle = std::fmod(std::clamp(NumberOf(item["firstSliceAng"], 0), 0.0, 360.0), 360.0);
        const bool varies = group.Kind == TChartKind::Pie || group.Kind == TChartKind::Doughnut;
        group.VaryColors = IsSet(item["varyColors"], varies);
        group.ShowsMarkers = group.Kind == TChartKind::Line    ? IsSet(item["marker"], false)
                             : group.Kind == TChartKind::Radar ? TextOf(item["radarStyle"]) == "marker"
                                                               : group.Kind == TChartKind::Scatter;
        group.IsFilledRadar = TextOf(item["radarStyle"]) == "filled";
        group.Is3D = item.LocalName() == "bar3DChart" || item.LocalName() == "pie3DChart";
        const std::string_view scatter = TextOf(item["scatterStyle"]);
        group.ShowsScatterLines = scatter != "marker" && scatter != "none";
        if (group.Kind == TChartKind::Scatter && (scatter == "line" || scatter == "smooth"))
            group.ShowsMarkers = false;
        group.BubbleScale = std::clamp(NumberOf(item["bubbleScale"], 100), 0.0, 300.0);
        group.Labels = LabelsOf(item["dLbls"]);
        std::vector<std::pair<double, TChartSeries>> ordered;
        for (const auto& series : item.Items) {
            if (series->LocalName() == "ser" && ordered.size() < MostSeries)
                ordered.emplace_back(NumberOf((*series)["order"], double(ordered.size())),
                                     SeriesOf(*series, double(ordered.size())));
            else if (series->LocalName() == "axId")
                group.AxisIds.emplace_back(TextOf(*series));
        }
        std::ranges::stable_sort(ordered, {}, &std::pair<double, TChartSeries>::first);
        for (auto& [order, series] : ordered)
            group.Series.push_back(std::move(series));
        return group;
    }

    TChartAxis AxisOf(const TDocXMLItem& item) const {
        TChartAxis axis;
        axis.Id = TextOf(item["axId"]);
        axis.IsValueAxis = item.LocalName() == "valAx";
        const std::string_view position = TextOf(item["axPos"]);
        axis.Position = position.empty() ? 'b' : position.front();
        axis.IsDeleted = IsSet(item["delete"]);
        axis.ShowsLabels = TextOf(item["tickLblPos"]) != "none";
        const TDocXMLItem& scaling = item["scaling"];
        axis.IsReversed = TextOf(scaling["orientation"]) == "maxMin";
        if (const TDocXMLItem& least = scaling["min"])
            axis.Minimum = NumberIn(TextOf(least));
        if (const TDocXMLItem& most = scaling["max"])
            axis.Maximum = NumberIn(TextOf(most));
        if (const TDocXMLItem& unit = item["majorUnit"]; unit && NumberOf(unit, 0) > 0)
            axis.MajorUnit = NumberOf(unit, 0);
        const TDocXMLItem& format = item["numFmt"];
        axis.FormatCode = Utf8(format.Attribute("formatCode").value_or(""));
        const std::optional<std::string_view> linked = format.Attribute("sourceLinked");
        axis.FormatFromSource = !format || (linked && (*linked == "1" || *linked == "true"));
        if (const TDocXMLItem& grid = item["majorGridlines"]) {
            axis.HasGridlines = true;
            const TChartLook look = LookOf(grid["spPr"]);
            axis.GridColor = look.Line;
        }
        axis.Line = LookOf(item["spPr"]);
        if (const TDocXMLItem& title = item["title"]) {
            axis.Title = RichText(title["tx"]["rich"]);
            if (axis.Title.isEmpty()) {
                const std::vector<QString> texts = TextsOf(title["tx"]);
                // A title that holds no text of its own shows the program's default one.
                axis.Title = !texts.empty() ? texts.front() : ChartDefaultTexts.AxisTitle;
            }
            axis.TitleLook = TextLookOf(title);
        }
        axis.LabelLook = TextLookOf(item);
        axis.CrossesBetween = TextOf(item["crossBetween"]) != "midCat";
        const std::string_view crosses = TextOf(item["crosses"]);
        axis.Crosses = crosses == "max"   ? TChartAxis::TCrosses::Max
                       : crosses == "min" ? TChartAxis::TCrosses::Min
                                          : TChartAxis::TCrosses::AutoZero;
        if (const TDocXMLItem& at = item["crossesAt"]; at && NumberIn(TextOf(at))) {
            axis.Crosses = TChartAxis::TCrosses::At;
            axis.CrossesAt = *NumberIn(TextOf(at));
        }
        if (const TDocXMLItem& base = scaling["logBase"]; base && axis.IsValueAxis)
            axis.LogBase = std::clamp(NumberOf(base, 10), 2.0, 1000.0);
        if (item.LocalName() == "dateAx") {
            axis.BaseTimeUnit = TimeUnitOf(TextOf(item["baseTimeUnit"]));
            if (!axis.BaseTimeUnit)
                axis.BaseTimeUnit = 'd';
            axis.MajorTimeUnit = TimeUnitOf(TextOf(item["majorTimeUnit"]));
        }
        constexpr double AngleUnits = 60000;
        if (const std::optional<double> angle = NumberIn(item["txPr"]["bodyPr"].Attribute("rot").value_or("")))
            axis.LabelDegrees = std::clamp(*angle / AngleUnits, -90.0, 90.0);
        return axis;
    }

    /// The place that an element's manual layout gives it; none for its automatic one.
    static std::optional<TChartPlace> PlaceOf(const TDocXMLItem& holder) {
        const TDocXMLItem& manual = holder["layout"]["manualLayout"];
        if (!manual || (!manual["x"] && !manual["y"]))
            return std::nullopt;
        // Shares beyond these are damage; an element moved so far lies off the chart.
        constexpr double Farthest = 2;
        const auto share = [&](const char* name, double least) {
            return std::clamp(NumberOf(manual[name], 0), least, Farthest);
        };
        TChartPlace place;
        place.FromEdges = TextOf(manual["xMode"]) == "edge" && TextOf(manual["yMode"]) == "edge";
        const double least = place.FromEdges ? 0 : -Farthest;
        place.At = QPointF(share("x", least), share("y", least));
        place.Size = QSizeF(share("w", 0), share("h", 0));
        return place;
    }

    void Read(const TDocXMLItem& space) {
        FChart.Date1904 = IsSet(space["date1904"]);
        // The style, 1 to 48; later versions of the format give theirs as 100 more, in a choice of markup beside it.
        constexpr double LastStyle = 48;
        for (const auto& item : space.Items) {
            const TDocXMLItem& style = item->LocalName() == "AlternateContent" ? (*item)["Fallback"]["style"] : *item;
            if (const double number = NumberOf(style, 0);
                style.LocalName() == "style" && number >= 1 && number <= LastStyle)
                FChart.ColorStyle = int(number);
        }
        FChart.TextLook = TextLookOf(space);
        const TDocXMLItem& latin = space["txPr"]["p"]["pPr"]["defRPr"]["latin"];
        FChart.Font = Utf8(latin.Attribute("typeface").value_or(""));
        FChart.Area = LookOf(space["spPr"]);
        const TDocXMLItem& chart = space["chart"];
        const TDocXMLItem& plot = chart["plotArea"];
        constexpr size_t MostGroups = 16;
        for (const auto& item : plot.Items) {
            if (FChart.Groups.size() >= MostGroups || FChart.Axes.size() >= MostGroups)
                break;
            if (std::optional<TChartGroup> group = GroupOf(*item))
                FChart.Groups.push_back(std::move(*group));
            else if (item->LocalName() == "valAx" || item->LocalName() == "catAx" || item->LocalName() == "dateAx")
                FChart.Axes.push_back(AxisOf(*item));
        }
        FChart.PlotArea = LookOf(plot["spPr"]);
        FChart.TitlePlace = PlaceOf(chart["title"]);
        FChart.LegendPlace = PlaceOf(chart["legend"]);
        // A place of its own counts from the chart's edges; one that moves the automatic place is not followed.
        if (const TDocXMLItem& manual = plot["layout"]["manualLayout"];
            manual && TextOf(manual["xMode"]) == "edge" && TextOf(manual["yMode"]) == "edge") {
            const QRectF place(
                std::clamp(NumberOf(manual["x"], 0), 0.0, 1.0), std::clamp(NumberOf(manual["y"], 0), 0.0, 1.0),
                std::clamp(NumberOf(manual["w"], 0), 0.0, 1.0), std::clamp(NumberOf(manual["h"], 0), 0.0, 1.0));
            if (!place.isEmpty()) {
                FChart.PlotLayout = place;
                FChart.IsInnerPlot = TextOf(manual["layoutTarget"]) == "inner";
            }
        }
        const TDocXMLItem& title = chart["title"];
        const bool titleDeleted = IsSet(chart["autoTitleDeleted"]);
        if (title) {
            QString text = RichText(title["tx"]["rich"]);
            if (text.isEmpty())
                if (const std::vector<QString> texts = TextsOf(title["tx"]); !texts.empty())
                    text = texts.front();
            FChart.Title = text;
            FChart.TitleLook = TextLookOf(title);
        } else if (!titleDeleted) {
            // A chart of one series without a title of its own is titled by the series' name.
            size_t count = 0;
            for (const TChartGroup& group : FChart.Groups)
                count += group.Series.size();
            if (count == 1 && !FChart.Groups.front().Series.front().Name.isEmpty())
                FChart.Title = FChart.Groups.front().Series.front().Name;
        }
        if (FChart.Title && FChart.Title->isEmpty()) {
            size_t count = 0;
            for (const TChartGroup& group : FChart.Groups)
                count += group.Series.size();
            FChart.Title = count == 1 && !FChart.Groups.front().Series.front().Name.isEmpty()
                               ? FChart.Groups.front().Series.front().Name
                               : ChartDefaultTexts.ChartTitle;
        }
        for (TChartGroup& group : FChart.Groups)
            for (TChartSeries& series : group.Series)
                if (series.Name.isEmpty())
                    series.Name = ChartDefaultTexts.SeriesName.arg(series.Index + 1);
        if (const TDocXMLItem& legend = chart["legend"]) {
            const std::string_view position = TextOf(legend["legendPos"]);
            FChart.LegendPosition = position.empty() ? 'r' : position == "tr" ? 'c' : position.front();
            FChart.LegendLook = TextLookOf(legend);
            for (const auto& entry : legend.Items)
                if (entry->LocalName() == "legendEntry" && IsSet((*entry)["delete"]))
                    FChart.HiddenLegendEntries.push_back(int(std::clamp(NumberOf((*entry)["idx"], -1), -1.0, 1e6)));
        }
    }

private:
    const TThemeColors& FTheme;
    TChart& FChart;
};

} // namespace

const TChartAxis* TChart::Axis(std::string_view id) const {
    const auto found = std::ranges::find(Axes, id, &TChartAxis::Id);
    return found == Axes.end() ? nullptr : &*found;
}

std::shared_ptr<const TChart> ReadChart(TBytes part, const TThemeColors& theme, QSizeF size) {
    TDocXMLEngine engine;
    engine.LoadFromStream(part);
    const TDocXMLItem& space = engine.RootItem();
    if (space.LocalName() != "chartSpace" || size.isEmpty())
        return nullptr;
    auto chart = std::make_shared<TChart>();
    chart->Size = size;
    // A document without a theme has the default one's colours.
    TThemeColors colors = theme;
    if (colors.empty())
        colors = {{"accent1", 0x4F81BD}, {"accent2", 0xC0504D}, {"accent3", 0x9BBB59}, {"accent4", 0x8064A2},
                  {"accent5", 0x4BACC6}, {"accent6", 0xF79646}, {"dk1", Qt::black},    {"tx1", Qt::black},
                  {"lt1", Qt::white},    {"bg1", Qt::white},    {"dk2", 0x1F497D},     {"tx2", 0x1F497D},
                  {"lt2", 0xEEECE1},     {"bg2", 0xEEECE1}};
    for (int accent = 1; accent <= 6; ++accent)
        if (const auto found = colors.find("accent" + std::to_string(accent)); found != colors.end())
            chart->Accents.push_back(found->second);
    if (chart->Accents.empty())
        chart->Accents.emplace_back(0x4F81BD);
    TChartReader(colors, *chart).Read(space);
    const bool hasPoints = std::ranges::any_of(chart->Groups, [](const TChartGroup& group) {
        return std::ranges::any_of(group.Series, [](const TChartSeries& series) { return !series.Values.empty(); });
    });
    return hasPoints ? chart : nullptr;
}
