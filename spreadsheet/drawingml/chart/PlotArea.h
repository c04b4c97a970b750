#pragma once

#include "spreadsheet/drawingml/chart/Axes.h"
#include "spreadsheet/drawingml/chart/BarCharts.h"
#include "spreadsheet/drawingml/chart/LineCharts.h"
#include "spreadsheet/drawingml/chart/PieCharts.h"
#include "spreadsheet/drawingml/chart/SurfaceCharts.h"

namespace DmlChart {

/// The table of values below a chart.
struct TCT_DTable {
    TXpgChild<TCT_Boolean> ShowHorzBorder;
    TXpgChild<TCT_Boolean> ShowVertBorder;
    TXpgChild<TCT_Boolean> ShowOutline;
    TXpgChild<TCT_Boolean> ShowKeys;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<Dml::TCT_TextBody> TxPr;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_DTable::ShowHorzBorder>("c:showHorzBorder"),
        Child<&TCT_DTable::ShowVertBorder>("c:showVertBorder"),
        Child<&TCT_DTable::ShowOutline>("c:showOutline"),
        Child<&TCT_DTable::ShowKeys>("c:showKeys"),
        Child<&TCT_DTable::SpPr>("c:spPr"),
        Child<&TCT_DTable::TxPr>("c:txPr"),
        Child<&TCT_DTable::ExtLst>("c:extLst"),
    };
};

/// The chart groups and axes of a chart, by kind.
struct TCT_PlotArea {
    TXpgChild<TCT_Layout> Layout;
    TXpgList<TCT_AreaChart> AreaChartXpgList;
    TXpgList<TCT_Area3DChart> Area3DChartXpgList;
    TXpgList<TCT_LineChart> LineChartXpgList;
    TXpgList<TCT_Line3DChart> Line3DChartXpgList;
    TXpgList<TCT_StockChart> StockChartXpgList;
    TXpgList<TCT_RadarChart> RadarChartXpgList;
    TXpgList<TCT_ScatterChart> ScatterChartXpgList;
    TXpgList<TCT_PieChart> PieChartXpgList;
    TXpgList<TCT_Pie3DChart> Pie3DChartXpgList;
    TXpgList<TCT_DoughnutChart> DoughnutChartXpgList;
    TXpgList<TCT_BarChart> BarChartXpgList;
    TXpgList<TCT_Bar3DChart> Bar3DChartXpgList;
    TXpgList<TCT_OfPieChart> OfPieChartXpgList;
    TXpgList<TCT_SurfaceChart> SurfaceChartXpgList;
    TXpgList<TCT_Surface3DChart> Surface3DChartXpgList;
    TXpgList<TCT_BubbleChart> BubbleChartXpgList;
    TXpgList<TCT_CatAx> CatAxXpgList;
    TXpgList<TCT_DateAx> DateAxXpgList;
    TXpgList<TCT_ValAx> ValAxXpgList;
    TXpgList<TCT_SerAx> SerAxXpgList;
    TXpgChild<TCT_DTable> DTable;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_PlotArea::Layout>("c:layout"),
        Child<&TCT_PlotArea::AreaChartXpgList>("c:areaChart"),
        Child<&TCT_PlotArea::Area3DChartXpgList>("c:area3DChart"),
        Child<&TCT_PlotArea::LineChartXpgList>("c:lineChart"),
        Child<&TCT_PlotArea::Line3DChartXpgList>("c:line3DChart"),
        Child<&TCT_PlotArea::StockChartXpgList>("c:stockChart"),
        Child<&TCT_PlotArea::RadarChartXpgList>("c:radarChart"),
        Child<&TCT_PlotArea::ScatterChartXpgList>("c:scatterChart"),
        Child<&TCT_PlotArea::PieChartXpgList>("c:pieChart"),
        Child<&TCT_PlotArea::Pie3DChartXpgList>("c:pie3DChart"),
        Child<&TCT_PlotArea::DoughnutChartXpgList>("c:doughnutChart"),
        Child<&TCT_PlotArea::BarChartXpgList>("c:barChart"),
        Child<&TCT_PlotArea::Bar3DChartXpgList>("c:bar3DChart"),
        Child<&TCT_PlotArea::OfPieChartXpgList>("c:ofPieChart"),
        Child<&TCT_PlotArea::SurfaceChartXpgList>("c:surfaceChart"),
        Child<&TCT_PlotArea::Surface3DChartXpgList>("c:surface3DChart"),
        Child<&TCT_PlotArea::BubbleChartXpgList>("c:bubbleChart"),
        Child<&TCT_PlotArea::CatAxXpgList>("c:catAx"),
        Child<&TCT_PlotArea::DateAxXpgList>("c:dateAx"),
        Child<&TCT_PlotArea::ValAxXpgList>("c:valAx"),
        Child<&TCT_PlotArea::SerAxXpgList>("c:serAx"),
        Child<&TCT_PlotArea::DTable>("c:dTable"),
        Child<&TCT_PlotArea::SpPr>("c:spPr"),
        Child<&TCT_PlotArea::ExtLst>("c:extLst"),
    };
};

} // namespace DmlChart
