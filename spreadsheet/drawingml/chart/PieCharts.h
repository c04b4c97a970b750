#pragma once

#include "spreadsheet/drawingml/chart/Series.h"

namespace DmlChart {

XPG_ENUM(TST_OfPieType, stoptPie, stoptBar)
XPG_ENUM(TST_SplitType, ststAuto, ststCust, ststPercent, ststPos, ststVal)

using TCT_FirstSliceAng = TXpgVal<int>;
using TCT_HoleSize = TXpgVal<int, 10>;
using TCT_OfPieType = TXpgVal<TST_OfPieType, TST_OfPieType::stoptPie>;
using TCT_SplitType = TXpgVal<TST_SplitType, TST_SplitType::ststAuto>;
using TCT_SecondPieSize = TXpgVal<int, 75>;

/// What all round charts share.
struct TEG_PieChartShared {
    TXpgChild<TCT_Boolean> VaryColors;
    TXpgList<TCT_PieSer> Ser;
    TXpgChild<TCT_DLbls> DLbls;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_PieChartShared::VaryColors>("c:varyColors"),
        Child<&TEG_PieChartShared::Ser>("c:ser"),
        Child<&TEG_PieChartShared::DLbls>("c:dLbls"),
    };
};

/// A series drawn as slices.
struct TCT_PieChart {
    TEG_PieChartShared EG_PieChartShared;
    TXpgChild<TCT_FirstSliceAng> FirstSliceAng;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_PieChart::EG_PieChartShared>(),
        Child<&TCT_PieChart::FirstSliceAng>("c:firstSliceAng"),
        Child<&TCT_PieChart::ExtLst>("c:extLst"),
    };
};

/// A series drawn as slices with depth.
struct TCT_Pie3DChart {
    TEG_PieChartShared EG_PieChartShared;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {Group<&TCT_Pie3DChart::EG_PieChartShared>(),
                                           Child<&TCT_Pie3DChart::ExtLst>("c:extLst")};
};

/// Series drawn as rings.
struct TCT_DoughnutChart {
    TEG_PieChartShared EG_PieChartShared;
    TXpgChild<TCT_FirstSliceAng> FirstSliceAng;
    TXpgChild<TCT_HoleSize> HoleSize;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_DoughnutChart::EG_PieChartShared>(),
        Child<&TCT_DoughnutChart::FirstSliceAng>("c:firstSliceAng"),
        Child<&TCT_DoughnutChart::HoleSize>("c:holeSize"),
        Child<&TCT_DoughnutChart::ExtLst>("c:extLst"),
    };
};

/// The points that the user moved to the second pie.
struct TCT_CustSplit {
    TXpgList<TCT_UnsignedInt> SecondPiePtXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_CustSplit::SecondPiePtXpgList>("c:secondPiePt")};
};

/// A pie with some slices shown in a second pie or a bar.
struct TCT_OfPieChart {
    TXpgChild<TCT_OfPieType> OfPieType;
    TEG_PieChartShared EG_PieChartShared;
    TXpgChild<TCT_GapAmount> GapWidth;
    TXpgChild<TCT_SplitType> SplitType;
    TXpgChild<TCT_Double> SplitPos;
    TXpgChild<TCT_CustSplit> CustSplit;
    TXpgChild<TCT_SecondPieSize> SecondPieSize;
    TXpgList<TCT_ChartLines> SerLinesXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_OfPieChart::OfPieType>("c:ofPieType"),
        Group<&TCT_OfPieChart::EG_PieChartShared>(),
        Child<&TCT_OfPieChart::GapWidth>("c:gapWidth"),
        Child<&TCT_OfPieChart::SplitType>("c:splitType"),
        Child<&TCT_OfPieChart::SplitPos>("c:splitPos"),
        Child<&TCT_OfPieChart::CustSplit>("c:custSplit"),
        Child<&TCT_OfPieChart::SecondPieSize>("c:secondPieSize"),
        Child<&TCT_OfPieChart::SerLinesXpgList>("c:serLines"),
        Child<&TCT_OfPieChart::ExtLst>("c:extLst"),
    };
};

} // namespace DmlChart
