#pragma once

#include "spreadsheet/drawingml/chart/Series.h"

namespace DmlChart {

XPG_ENUM(TST_Grouping, stgPercentStacked, stgStandard, stgStacked)
XPG_ENUM(TST_RadarStyle, strsStandard, strsMarker, strsFilled)
XPG_ENUM(TST_ScatterStyle, stssNone, stssLine, stssLineMarker, stssMarker, stssSmooth, stssSmoothMarker)
XPG_ENUM(TST_SizeRepresents, stsrArea, stsrW)

using TCT_Grouping = TXpgVal<TST_Grouping, TST_Grouping::stgStandard>;
using TCT_RadarStyle = TXpgVal<TST_RadarStyle, TST_RadarStyle::strsStandard>;
using TCT_ScatterStyle = TXpgVal<TST_ScatterStyle, TST_ScatterStyle::stssMarker>;
using TCT_BubbleScale = TXpgVal<int, 100>;
using TCT_SizeRepresents = TXpgVal<TST_SizeRepresents, TST_SizeRepresents::stsrArea>;
using TCT_UpDownBar = TCT_ChartLines;

/// What flat and three-dimensional area charts share.
struct TEG_AreaChartShared {
    TXpgChild<TCT_Grouping> Grouping;
    TXpgChild<TCT_Boolean> VaryColors;
    TXpgList<TCT_AreaSer> Ser;
    TXpgChild<TCT_DLbls> DLbls;
    TXpgChild<TCT_ChartLines> DropLines;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_AreaChartShared::Grouping>("c:grouping"),
        Child<&TEG_AreaChartShared::VaryColors>("c:varyColors"),
        Child<&TEG_AreaChartShared::Ser>("c:ser"),
        Child<&TEG_AreaChartShared::DLbls>("c:dLbls"),
        Child<&TEG_AreaChartShared::DropLines>("c:dropLines"),
    };
};

/// Series drawn as areas.
struct TCT_AreaChart {
    TEG_AreaChartShared EG_AreaChartShared;
    TXpgList<TCT_UnsignedInt> AxIdXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_AreaChart::EG_AreaChartShared>(),
        Child<&TCT_AreaChart::AxIdXpgList>("c:axId"),
        Child<&TCT_AreaChart::ExtLst>("c:extLst"),
    };
};

/// Series drawn as areas in depth.
struct TCT_Area3DChart {
    TEG_AreaChartShared EG_AreaChartShared;
    TXpgChild<TCT_GapAmount> GapDepth;
    TXpgList<TCT_UnsignedInt> AxIdXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_Area3DChart::EG_AreaChartShared>(),
        Child<&TCT_Area3DChart::GapDepth>("c:gapDepth"),
        Child<&TCT_Area3DChart::AxIdXpgList>("c:axId"),
        Child<&TCT_Area3DChart::ExtLst>("c:extLst"),
    };
};

/// The bars between the first and the last series of a line or stock chart.
struct TCT_UpDownBars {
    TXpgChild<TCT_GapAmount> GapWidth;
    TXpgChild<TCT_UpDownBar> UpBars;
    TXpgChild<TCT_UpDownBar> DownBars;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_UpDownBars::GapWidth>("c:gapWidth"),
        Child<&TCT_UpDownBars::UpBars>("c:upBars"),
        Child<&TCT_UpDownBars::DownBars>("c:downBars"),
        Child<&TCT_UpDownBars::ExtLst>("c:extLst"),
    };
};

/// What flat and three-dimensional line charts share.
struct TEG_LineChartShared {
    TXpgChild<TCT_Grouping> Grouping;
    TXpgChild<TCT_Boolean> VaryColors;
    TXpgList<TCT_LineSer> Ser;
    TXpgChild<TCT_DLbls> DLbls;
    TXpgChild<TCT_ChartLines> DropLines;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_LineChartShared::Grouping>("c:grouping"),
        Child<&TEG_LineChartShared::VaryColors>("c:varyColors"),
        Child<&TEG_LineChartShared::Ser>("c:ser"),
        Child<&TEG_LineChartShared::DLbls>("c:dLbls"),
        Child<&TEG_LineChartShared::DropLines>("c:dropLines"),
    };
};

/// Series drawn as lines.
struct TCT_LineChart {
    TEG_LineChartShared EG_LineChartShared;
    TXpgChild<TCT_ChartLines> HiLowLines;
    TXpgChild<TCT_UpDownBars> UpDownBars;
    TXpgChild<TCT_Boolean> Marker;
    TXpgChild<TCT_Boolean> Smooth;
    TXpgList<TCT_UnsignedInt> AxIdXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_LineChart::EG_LineChartShared>(),       Child<&TCT_LineChart::HiLowLines>("c:hiLowLines"),
        Child<&TCT_LineChart::UpDownBars>("c:upDownBars"), Child<&TCT_LineChart::Marker>("c:marker"),
        Child<&TCT_LineChart::Smooth>("c:smooth"),         Child<&TCT_LineChart::AxIdXpgList>("c:axId"),
        Child<&TCT_LineChart::ExtLst>("c:extLst"),
    };
};

/// Series drawn as ribbons in depth.
struct TCT_Line3DChart {
    TEG_LineChartShared EG_LineChartShared;
    TXpgChild<TCT_GapAmount> GapDepth;
    TXpgList<TCT_UnsignedInt> AxIdXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_Line3DChart::EG_LineChartShared>(),
        Child<&TCT_Line3DChart::GapDepth>("c:gapDepth"),
        Child<&TCT_Line3DChart::AxIdXpgList>("c:axId"),
        Child<&TCT_Line3DChart::ExtLst>("c:extLst"),
    };
};

/// Opening, high, low and closing prices.
struct TCT_StockChart {
    TXpgList<TCT_LineSer> SerXpgList;
    TXpgChild<TCT_DLbls> DLbls;
    TXpgChild<TCT_ChartLines> DropLines;
    TXpgChild<TCT_ChartLines> HiLowLines;
    TXpgChild<TCT_UpDownBars> UpDownBars;
    TXpgList<TCT_UnsignedInt> AxIdXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_StockChart::SerXpgList>("c:ser"),        Child<&TCT_StockChart::DLbls>("c:dLbls"),
        Child<&TCT_StockChart::DropLines>("c:dropLines"),   Child<&TCT_StockChart::HiLowLines>("c:hiLowLines"),
        Child<&TCT_StockChart::UpDownBars>("c:upDownBars"), Child<&TCT_StockChart::AxIdXpgList>("c:axId"),
        Child<&TCT_StockChart::ExtLst>("c:extLst"),
    };
};

/// Series drawn around a centre.
struct TCT_RadarChart {
    TXpgChild<TCT_RadarStyle> RadarStyle;
    TXpgChild<TCT_Boolean> VaryColors;
    TXpgList<TCT_RadarSer> SerXpgList;
    TXpgChild<TCT_DLbls> DLbls;
    TXpgList<TCT_UnsignedInt> AxIdXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_RadarChart::RadarStyle>("c:radarStyle"), Child<&TCT_RadarChart::VaryColors>("c:varyColors"),
        Child<&TCT_RadarChart::SerXpgList>("c:ser"),        Child<&TCT_RadarChart::DLbls>("c:dLbls"),
        Child<&TCT_RadarChart::AxIdXpgList>("c:axId"),      Child<&TCT_RadarChart::ExtLst>("c:extLst"),
    };
};

/// Series of x and y values.
struct TCT_ScatterChart {
    TXpgChild<TCT_ScatterStyle> ScatterStyle;
    TXpgChild<TCT_Boolean> VaryColors;
    TXpgList<TCT_ScatterSer> SerXpgList;
    TXpgChild<TCT_DLbls> DLbls;
    TXpgList<TCT_UnsignedInt> AxIdXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_ScatterChart::ScatterStyle>("c:scatterStyle"),
        Child<&TCT_ScatterChart::VaryColors>("c:varyColors"),
        Child<&TCT_ScatterChart::SerXpgList>("c:ser"),
        Child<&TCT_ScatterChart::DLbls>("c:dLbls"),
        Child<&TCT_ScatterChart::AxIdXpgList>("c:axId"),
        Child<&TCT_ScatterChart::ExtLst>("c:extLst"),
    };
};

/// Series of x and y values with a size.
struct TCT_BubbleChart {
    TXpgChild<TCT_Boolean> VaryColors;
    TXpgList<TCT_BubbleSer> SerXpgList;
    TXpgChild<TCT_DLbls> DLbls;
    TXpgChild<TCT_Boolean> Bubble3D;
    TXpgChild<TCT_BubbleScale> BubbleScale;
    TXpgChild<TCT_Boolean> ShowNegBubbles;
    TXpgChild<TCT_SizeRepresents> SizeRepresents;
    TXpgList<TCT_UnsignedInt> AxIdXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_BubbleChart::VaryColors>("c:varyColors"),
        Child<&TCT_BubbleChart::SerXpgList>("c:ser"),
        Child<&TCT_BubbleChart::DLbls>("c:dLbls"),
        Child<&TCT_BubbleChart::Bubble3D>("c:bubble3D"),
        Child<&TCT_BubbleChart::BubbleScale>("c:bubbleScale"),
        Child<&TCT_BubbleChart::ShowNegBubbles>("c:showNegBubbles"),
        Child<&TCT_BubbleChart::SizeRepresents>("c:sizeRepresents"),
        Child<&TCT_BubbleChart::AxIdXpgList>("c:axId"),
        Child<&TCT_BubbleChart::ExtLst>("c:extLst"),
    };
};

} // namespace DmlChart
