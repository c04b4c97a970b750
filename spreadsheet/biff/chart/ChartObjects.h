#pragma once

#include "spreadsheet/biff/chart/ChartRecords.h"

// The parts of an embedded chart. Each points at the records that it stands for, which are null where the chart has
// none; the values stay in the records. The constructors throw EFormatError for a malformed chart.
namespace Biff {

using TRecordRef = const TChartRecord*;

struct TChartText {
    explicit TChartText(TRecordRef text = nullptr);

    TRecordRef Record;
    std::optional<int> Font; ///< Its index in the file.
};

struct TPaintFrame {
    explicit TPaintFrame(TRecordRef frame = nullptr);

    TRecordRef Record;
    TRecordRef LineFormat;
    TRecordRef AreaFormat;
    TOPT GelFrame; ///< A gradient or picture fill.
};

struct TDataPoint {
    explicit TDataPoint(TRecordRef dataFormat = nullptr);

    TRecordRef Record;
    TRecordRef LineFormat;
    TRecordRef AreaFormat;
    TRecordRef MarkerFormat;
    TRecordRef PieFormat;
    TRecordRef AttachedLabel;
};

struct TXLSChartSerie {
    enum class TLink { Name, Values, Category, Values2 };

    explicit TXLSChartSerie(const TChartRecord& series);

    /// The BIFF8 tokens of the cells that a part of the series comes from; empty when it has none.
    TBytes Tokens(TLink link) const;

    TRecordRef Record;
    std::array<TRecordRef, 4> Links = {};
    TRecordRef Geometry = nullptr; ///< The shape of three-dimensional bars.
    TDataPoint DefDatapoint;
    std::vector<TDataPoint> DataPoints;
};

struct TChartLabel {
    explicit TChartLabel(const TChartRecord& text);

    TRecordRef Record;
    TRecordRef SeriesText;
    TRecordRef ObjectLink;
    TRecordRef Pos;
    TRecordRef Ai;
};

struct TChartAxis {
    explicit TChartAxis(TRecordRef axis = nullptr, TRecId scalingId = {});

    TRecordRef Record;
    TRecordRef Tick;
    TRecordRef Scaling;
};

struct TChartLegend {
    explicit TChartLegend(TRecordRef legend);

    TRecordRef Record;
    TPaintFrame Frame;
};

enum class TXLSChartType { xctNone, xctArea, xctBubble, xctColumn, xctLine, xctPie, xctRadar, xctScatter, xctSurface };

/// The kind of chart, with what goes with it.
struct TChartStyle {
    explicit TChartStyle(const TChartRecord& chartFormat);

    /// Only area and bar charts have one; Kind tells the others apart.
    TXLSChartType ChartType() const;

    TRecordRef Record;
    TRecordRef Kind; ///< The BAR, LINE, PIE or like record.
    TChartLegend Legend;
    TRecordRef Chart3D;
    TDataPoint DefDatapoint;
};

struct TChartPlotArea {
    /// Takes what an axis group has, in the place of what an earlier one gave.
    void Attach(const TChartRecord& axisParent);

    TRecordRef Record = nullptr;
    std::optional<TChartStyle> ChartStyle;
    TChartAxis CategoryAxis;
    TChartAxis ValueAxis;
    TChartAxis SerieAxis;
    TPaintFrame Frame;
};

struct TDrwChart {
    TDrwChart(const QString& name, TShape& shape, const TChartRecord& root);

    QString Name;
    TShape* Shape;
    TRecordRef Record;
    TRecordRef RecCHART;
    TRecordRef RecSHTPROPS = nullptr;
    TChartText DefaultTextA;
    TChartText DefaultTextB;
    std::vector<TChartLabel> Labels;
    std::vector<TXLSChartSerie> Series;
    TChartPlotArea PlotArea;
    TPaintFrame Frame;
};

} // namespace Biff
