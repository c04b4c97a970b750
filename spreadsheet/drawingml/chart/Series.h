#pragma once

#include "spreadsheet/drawingml/chart/Trendlines.h"

namespace DmlChart {

XPG_ENUM(TST_MarkerStyle, stmsCircle, stmsDash, stmsDiamond, stmsDot, stmsNone, stmsPicture, stmsPlus, stmsSquare,
         stmsStar, stmsTriangle, stmsX)
XPG_ENUM(TST_PictureFormat, stpfStretch, stpfStack, stpfStackScale)
XPG_ENUM(TST_Shape, stsCone, stsConeToMax, stsBox, stsCylinder, stsPyramid, stsPyramidToMax)

using TCT_MarkerStyle = TXpgVal<std::optional<TST_MarkerStyle>>;
using TCT_MarkerSize = TXpgVal<std::optional<int>>;
using TCT_PictureFormat = TXpgVal<std::optional<TST_PictureFormat>>;
using TCT_PictureStackUnit = TXpgVal<std::optional<double>>;
using TCT_Shape_Chart = TXpgVal<TST_Shape, TST_Shape::stsBox>;

/// The number, order, name and look that every series has.
struct TEG_SerShared {
    TXpgChild<TCT_UnsignedInt> Idx;
    TXpgChild<TCT_UnsignedInt> Order;
    TXpgChild<TCT_SerTx> Tx;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_SerShared::Idx>("c:idx"),
        Child<&TEG_SerShared::Order>("c:order"),
        Child<&TEG_SerShared::Tx>("c:tx"),
        Child<&TEG_SerShared::SpPr>("c:spPr"),
    };
};

/// The symbol on a data point.
struct TCT_Marker {
    TXpgChild<TCT_MarkerStyle> Symbol;
    TXpgChild<TCT_MarkerSize> Size;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Marker::Symbol>("c:symbol"),
        Child<&TCT_Marker::Size>("c:size"),
        Child<&TCT_Marker::SpPr>("c:spPr"),
        Child<&TCT_Marker::ExtLst>("c:extLst"),
    };
};

/// How a picture covers a bar or a wall.
struct TCT_PictureOptions {
    TXpgChild<TCT_Boolean> ApplyToFront;
    TXpgChild<TCT_Boolean> ApplyToSides;
    TXpgChild<TCT_Boolean> ApplyToEnd;
    TXpgChild<TCT_PictureFormat> PictureFormat;
    TXpgChild<TCT_PictureStackUnit> PictureStackUnit;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_PictureOptions::ApplyToFront>("c:applyToFront"),
        Child<&TCT_PictureOptions::ApplyToSides>("c:applyToSides"),
        Child<&TCT_PictureOptions::ApplyToEnd>("c:applyToEnd"),
        Child<&TCT_PictureOptions::PictureFormat>("c:pictureFormat"),
        Child<&TCT_PictureOptions::PictureStackUnit>("c:pictureStackUnit"),
    };
};

/// Where one point differs from its series.
struct TCT_DPt {
    TXpgChild<TCT_UnsignedInt> Idx;
    TXpgChild<TCT_Boolean> InvertIfNegative;
    TXpgChild<TCT_Marker> Marker;
    TXpgChild<TCT_Boolean> Bubble3D;
    TXpgChild<TCT_UnsignedInt> Explosion;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<TCT_PictureOptions> PictureOptions;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_DPt::Idx>("c:idx"),
        Child<&TCT_DPt::InvertIfNegative>("c:invertIfNegative"),
        Child<&TCT_DPt::Marker>("c:marker"),
        Child<&TCT_DPt::Bubble3D>("c:bubble3D"),
        Child<&TCT_DPt::Explosion>("c:explosion"),
        Child<&TCT_DPt::SpPr>("c:spPr"),
        Child<&TCT_DPt::PictureOptions>("c:pictureOptions"),
        Child<&TCT_DPt::ExtLst>("c:extLst"),
    };
};

/// A series of an area chart.
struct TCT_AreaSer {
    TEG_SerShared EG_SerShared;
    TXpgChild<TCT_PictureOptions> PictureOptions;
    TXpgList<TCT_DPt> DPtXpgList;
    TXpgChild<TCT_DLbls> DLbls;
    TXpgList<TCT_Trendline> TrendlineXpgList;
    TXpgList<TCT_ErrBars> ErrBarsXpgList;
    TXpgChild<TCT_AxDataSource> Cat;
    TXpgChild<TCT_NumDataSource> Val;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_AreaSer::EG_SerShared>(),
        Child<&TCT_AreaSer::PictureOptions>("c:pictureOptions"),
        Child<&TCT_AreaSer::DPtXpgList>("c:dPt"),
        Child<&TCT_AreaSer::DLbls>("c:dLbls"),
        Child<&TCT_AreaSer::TrendlineXpgList>("c:trendline"),
        Child<&TCT_AreaSer::ErrBarsXpgList>("c:errBars"),
        Child<&TCT_AreaSer::Cat>("c:cat"),
        Child<&TCT_AreaSer::Val>("c:val"),
        Child<&TCT_AreaSer::ExtLst>("c:extLst"),
    };
};

/// A series of a line or stock chart.
struct TCT_LineSer {
    TEG_SerShared EG_SerShared;
    TXpgChild<TCT_Marker> Marker;
    TXpgList<TCT_DPt> DPtXpgList;
    TXpgChild<TCT_DLbls> DLbls;
    TXpgList<TCT_Trendline> TrendlineXpgList;
    TXpgChild<TCT_ErrBars> ErrBars;
    TXpgChild<TCT_AxDataSource> Cat;
    TXpgChild<TCT_NumDataSource> Val;
    TXpgChild<TCT_Boolean> Smooth;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_LineSer::EG_SerShared>(),
        Child<&TCT_LineSer::Marker>("c:marker"),
        Child<&TCT_LineSer::DPtXpgList>("c:dPt"),
        Child<&TCT_LineSer::DLbls>("c:dLbls"),
        Child<&TCT_LineSer::TrendlineXpgList>("c:trendline"),
        Child<&TCT_LineSer::ErrBars>("c:errBars"),
        Child<&TCT_LineSer::Cat>("c:cat"),
        Child<&TCT_LineSer::Val>("c:val"),
        Child<&TCT_LineSer::Smooth>("c:smooth"),
        Child<&TCT_LineSer::ExtLst>("c:extLst"),
    };
};

/// A series of a pie or doughnut chart.
struct TCT_PieSer {
    TEG_SerShared EG_SerShared;
    TXpgChild<TCT_UnsignedInt> Explosion;
    TXpgList<TCT_DPt> DPtXpgList;
    TXpgChild<TCT_DLbls> DLbls;
    TXpgChild<TCT_AxDataSource> Cat;
    TXpgChild<TCT_NumDataSource> Val;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_PieSer::EG_SerShared>(),      Child<&TCT_PieSer::Explosion>("c:explosion"),
        Child<&TCT_PieSer::DPtXpgList>("c:dPt"), Child<&TCT_PieSer::DLbls>("c:dLbls"),
        Child<&TCT_PieSer::Cat>("c:cat"),        Child<&TCT_PieSer::Val>("c:val"),
        Child<&TCT_PieSer::ExtLst>("c:extLst"),
    };
};

/// A series of a bar chart.
struct TCT_BarSer {
    TEG_SerShared EG_SerShared;
    TXpgChild<TCT_Boolean> InvertIfNegative;
    TXpgChild<TCT_PictureOptions> PictureOptions;
    TXpgList<TCT_DPt> DPtXpgList;
    TXpgChild<TCT_DLbls> DLbls;
    TXpgList<TCT_Trendline> TrendlineXpgList;
    TXpgChild<TCT_ErrBars> ErrBars;
    TXpgChild<TCT_AxDataSource> Cat;
    TXpgChild<TCT_NumDataSource> Val;
    TXpgChild<TCT_Shape_Chart> Shape;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_BarSer::EG_SerShared>(),
        Child<&TCT_BarSer::InvertIfNegative>("c:invertIfNegative"),
        Child<&TCT_BarSer::PictureOptions>("c:pictureOptions"),
        Child<&TCT_BarSer::DPtXpgList>("c:dPt"),
        Child<&TCT_BarSer::DLbls>("c:dLbls"),
        Child<&TCT_BarSer::TrendlineXpgList>("c:trendline"),
        Child<&TCT_BarSer::ErrBars>("c:errBars"),
        Child<&TCT_BarSer::Cat>("c:cat"),
        Child<&TCT_BarSer::Val>("c:val"),
        Child<&TCT_BarSer::Shape>("c:shape"),
        Child<&TCT_BarSer::ExtLst>("c:extLst"),
    };
};

/// A series of a surface chart.
struct TCT_SurfaceSer {
    TEG_SerShared EG_SerShared;
    TXpgChild<TCT_AxDataSource> Cat;
    TXpgChild<TCT_NumDataSource> Val;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_SurfaceSer::EG_SerShared>(),
        Child<&TCT_SurfaceSer::Cat>("c:cat"),
        Child<&TCT_SurfaceSer::Val>("c:val"),
        Child<&TCT_SurfaceSer::ExtLst>("c:extLst"),
    };
};

/// A series of a radar chart.
struct TCT_RadarSer {
    TEG_SerShared EG_SerShared;
    TXpgChild<TCT_Marker> Marker;
    TXpgList<TCT_DPt> DPtXpgList;
    TXpgChild<TCT_DLbls> DLbls;
    TXpgChild<TCT_AxDataSource> Cat;
    TXpgChild<TCT_NumDataSource> Val;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_RadarSer::EG_SerShared>(),      Child<&TCT_RadarSer::Marker>("c:marker"),
        Child<&TCT_RadarSer::DPtXpgList>("c:dPt"), Child<&TCT_RadarSer::DLbls>("c:dLbls"),
        Child<&TCT_RadarSer::Cat>("c:cat"),        Child<&TCT_RadarSer::Val>("c:val"),
        Child<&TCT_RadarSer::ExtLst>("c:extLst"),
    };
};

/// A series of a scatter chart.
struct TCT_ScatterSer {
    TEG_SerShared EG_SerShared;
    TXpgChild<TCT_Marker> Marker;
    TXpgList<TCT_DPt> DPtXpgList;
    TXpgChild<TCT_DLbls> DLbls;
    TXpgList<TCT_Trendline> TrendlineXpgList;
    TXpgList<TCT_ErrBars> ErrBarsXpgList;
    TXpgChild<TCT_AxDataSource> XVal;
    TXpgChild<TCT_NumDataSource> YVal;
    TXpgChild<TCT_Boolean> Smooth;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_ScatterSer::EG_SerShared>(),
        Child<&TCT_ScatterSer::Marker>("c:marker"),
        Child<&TCT_ScatterSer::DPtXpgList>("c:dPt"),
        Child<&TCT_ScatterSer::DLbls>("c:dLbls"),
        Child<&TCT_ScatterSer::TrendlineXpgList>("c:trendline"),
        Child<&TCT_ScatterSer::ErrBarsXpgList>("c:errBars"),
        Child<&TCT_ScatterSer::XVal>("c:xVal"),
        Child<&TCT_ScatterSer::YVal>("c:yVal"),
        Child<&TCT_ScatterSer::Smooth>("c:smooth"),
        Child<&TCT_ScatterSer::ExtLst>("c:extLst"),
    };
};

/// A series of a bubble chart.
struct TCT_BubbleSer {
    TEG_SerShared EG_SerShared;
    TXpgChild<TCT_Boolean> InvertIfNegative;
    TXpgList<TCT_DPt> DPtXpgList;
    TXpgChild<TCT_DLbls> DLbls;
    TXpgList<TCT_Trendline> TrendlineXpgList;
    TXpgList<TCT_ErrBars> ErrBarsXpgList;
    TXpgChild<TCT_AxDataSource> XVal;
    TXpgChild<TCT_NumDataSource> YVal;
    TXpgChild<TCT_NumDataSource> BubbleSize;
    TXpgChild<TCT_Boolean> Bubble3D;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_BubbleSer::EG_SerShared>(),
        Child<&TCT_BubbleSer::InvertIfNegative>("c:invertIfNegative"),
        Child<&TCT_BubbleSer::DPtXpgList>("c:dPt"),
        Child<&TCT_BubbleSer::DLbls>("c:dLbls"),
        Child<&TCT_BubbleSer::TrendlineXpgList>("c:trendline"),
        Child<&TCT_BubbleSer::ErrBarsXpgList>("c:errBars"),
        Child<&TCT_BubbleSer::XVal>("c:xVal"),
        Child<&TCT_BubbleSer::YVal>("c:yVal"),
        Child<&TCT_BubbleSer::BubbleSize>("c:bubbleSize"),
        Child<&TCT_BubbleSer::Bubble3D>("c:bubble3D"),
        Child<&TCT_BubbleSer::ExtLst>("c:extLst"),
    };
};

} // namespace DmlChart
