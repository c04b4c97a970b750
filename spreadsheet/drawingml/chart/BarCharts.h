#pragma once

#include "spreadsheet/drawingml/chart/Series.h"

namespace DmlChart {

XPG_ENUM(TST_BarDir, stbdBar, stbdCol)
XPG_ENUM(TST_BarGrouping, stbgPercentStacked, stbgClustered, stbgStandard, stbgStacked)

using TCT_BarDir = TXpgVal<TST_BarDir, TST_BarDir::stbdCol>;
using TCT_BarGrouping = TXpgVal<TST_BarGrouping, TST_BarGrouping::stbgClustered>;
using TCT_Overlap = TXpgVal<int>;

/// What flat and three-dimensional bar charts share.
struct TEG_BarChartShared {
    TXpgChild<TCT_BarDir> BarDir;
    TXpgChild<TCT_BarGrouping> Grouping;
    TXpgChild<TCT_Boolean> VaryColors;
    TXpgList<TCT_BarSer> Series;
    TXpgChild<TCT_DLbls> DLbls;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_BarChartShared::BarDir>("c:barDir"),         Child<&TEG_BarChartShared::Grouping>("c:grouping"),
        Child<&TEG_BarChartShared::VaryColors>("c:varyColors"), Child<&TEG_BarChartShared::Series>("c:ser"),
        Child<&TEG_BarChartShared::DLbls>("c:dLbls"),
    };
};

/// Series drawn as bars or columns.
struct TCT_BarChart {
    TEG_BarChartShared EG_BarChartShared;
    TXpgChild<TCT_GapAmount> GapWidth;
    TXpgChild<TCT_Overlap> Overlap;
    TXpgList<TCT_ChartLines> SerLinesXpgList;
    TXpgList<TCT_UnsignedInt> AxIdXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_BarChart::EG_BarChartShared>(),   Child<&TCT_BarChart::GapWidth>("c:gapWidth"),
        Child<&TCT_BarChart::Overlap>("c:overlap"),  Child<&TCT_BarChart::SerLinesXpgList>("c:serLines"),
        Child<&TCT_BarChart::AxIdXpgList>("c:axId"), Child<&TCT_BarChart::ExtLst>("c:extLst"),
    };
};

/// Series drawn as solids.
struct TCT_Bar3DChart {
    TEG_BarChartShared EG_BarChartShared;
    TXpgChild<TCT_GapAmount> GapWidth;
    TXpgChild<TCT_GapAmount> GapDepth;
    TXpgChild<TCT_Shape_Chart> Shape;
    TXpgList<TCT_UnsignedInt> AxIdXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_Bar3DChart::EG_BarChartShared>(),    Child<&TCT_Bar3DChart::GapWidth>("c:gapWidth"),
        Child<&TCT_Bar3DChart::GapDepth>("c:gapDepth"), Child<&TCT_Bar3DChart::Shape>("c:shape"),
        Child<&TCT_Bar3DChart::AxIdXpgList>("c:axId"),  Child<&TCT_Bar3DChart::ExtLst>("c:extLst"),
    };
};

} // namespace DmlChart
