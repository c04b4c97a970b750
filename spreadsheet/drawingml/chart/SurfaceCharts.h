#pragma once

#include "spreadsheet/drawingml/chart/Series.h"

namespace DmlChart {

/// The look of one band of heights.
struct TCT_BandFmt {
    TXpgChild<TCT_UnsignedInt> Idx;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;

    static constexpr TXpgField Fields[] = {Child<&TCT_BandFmt::Idx>("c:idx"), Child<&TCT_BandFmt::SpPr>("c:spPr")};
};

/// The bands of a surface that have a look of their own.
struct TCT_BandFmts {
    TXpgList<TCT_BandFmt> BandFmtXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_BandFmts::BandFmtXpgList>("c:bandFmt")};
};

/// What contour and three-dimensional surface charts share.
struct TEG_SurfaceChartShared {
    TXpgChild<TCT_Boolean> Wireframe;
    TXpgList<TCT_SurfaceSer> Ser;
    TXpgChild<TCT_BandFmts> BandFmts;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_SurfaceChartShared::Wireframe>("c:wireframe"),
        Child<&TEG_SurfaceChartShared::Ser>("c:ser"),
        Child<&TEG_SurfaceChartShared::BandFmts>("c:bandFmts"),
    };
};

/// Series drawn as one surface.
struct TCT_SurfaceChart {
    TEG_SurfaceChartShared EG_SurfaceChartShared;
    TXpgList<TCT_UnsignedInt> AxIdXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_SurfaceChart::EG_SurfaceChartShared>(),
        Child<&TCT_SurfaceChart::AxIdXpgList>("c:axId"),
        Child<&TCT_SurfaceChart::ExtLst>("c:extLst"),
    };
};

using TCT_Surface3DChart = TCT_SurfaceChart;

} // namespace DmlChart
