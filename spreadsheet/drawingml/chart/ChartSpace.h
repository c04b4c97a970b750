#pragma once

#include "spreadsheet/drawingml/chart/PlotArea.h"
#include "spreadsheet/drawingml/chart/PrintSettings.h"

namespace DmlChart {

XPG_ENUM(TST_LegendPos, stlpB, stlpTr, stlpL, stlpR, stlpT)
XPG_ENUM(TST_DispBlanksAs, stdbaSpan, stdbaGap, stdbaZero)

using TCT_LegendPos = TXpgVal<TST_LegendPos, TST_LegendPos::stlpR>;
using TCT_DispBlanksAs = TXpgVal<TST_DispBlanksAs, TST_DispBlanksAs::stdbaZero>;
using TCT_RotX = TXpgVal<int>;
using TCT_HPercent = TXpgVal<int, 100>;
using TCT_RotY = TXpgVal<int>;
using TCT_DepthPercent = TXpgVal<int, 100>;
using TCT_Perspective = TXpgVal<int, 30>;
using TCT_TextLanguageID = TXpgVal<QString>;
using TCT_Style = TXpgVal<int>;

/// The text format of one legend entry.
struct TEG_LegendEntryData {
    TXpgChild<Dml::TCT_TextBody> TxPr;

    static constexpr TXpgField Fields[] = {Child<&TEG_LegendEntryData::TxPr>("c:txPr")};
};

/// Where one entry differs from its legend.
struct TCT_LegendEntry {
    TXpgChild<TCT_UnsignedInt> Idx;
    TXpgChild<TCT_Boolean> Delete;
    TEG_LegendEntryData EG_LegendEntryData;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_LegendEntry::Idx>("c:idx"),
        Child<&TCT_LegendEntry::Delete>("c:delete"),
        Group<&TCT_LegendEntry::EG_LegendEntryData>(),
        Child<&TCT_LegendEntry::ExtLst>("c:extLst"),
    };
};

/// The key to a chart's series.
struct TCT_Legend {
    TXpgChild<TCT_LegendPos> LegendPos;
    TXpgList<TCT_LegendEntry> LegendEntryXpgList;
    TXpgChild<TCT_Layout> Layout;
    TXpgChild<TCT_Boolean> Overlay;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<Dml::TCT_TextBody> TxPr;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Legend::LegendPos>("c:legendPos"), Child<&TCT_Legend::LegendEntryXpgList>("c:legendEntry"),
        Child<&TCT_Legend::Layout>("c:layout"),       Child<&TCT_Legend::Overlay>("c:overlay"),
        Child<&TCT_Legend::SpPr>("c:spPr"),           Child<&TCT_Legend::TxPr>("c:txPr"),
        Child<&TCT_Legend::ExtLst>("c:extLst"),
    };
};

/// The angles and proportions of a three-dimensional chart.
struct TCT_View3D {
    TXpgChild<TCT_RotX> RotX;
    TXpgChild<TCT_HPercent> HPercent;
    TXpgChild<TCT_RotY> RotY;
    TXpgChild<TCT_DepthPercent> DepthPercent;
    TXpgChild<TCT_Boolean> RAngAx;
    TXpgChild<TCT_Perspective> Perspective;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_View3D::RotX>("c:rotX"),     Child<&TCT_View3D::HPercent>("c:hPercent"),
        Child<&TCT_View3D::RotY>("c:rotY"),     Child<&TCT_View3D::DepthPercent>("c:depthPercent"),
        Child<&TCT_View3D::RAngAx>("c:rAngAx"), Child<&TCT_View3D::Perspective>("c:perspective"),
        Child<&TCT_View3D::ExtLst>("c:extLst"),
    };
};

/// The floor or a wall of a three-dimensional chart.
struct TCT_Surface {
    TXpgChild<TCT_UnsignedInt> Thickness;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<TCT_PictureOptions> PictureOptions;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Surface::Thickness>("c:thickness"),
        Child<&TCT_Surface::SpPr>("c:spPr"),
        Child<&TCT_Surface::PictureOptions>("c:pictureOptions"),
        Child<&TCT_Surface::ExtLst>("c:extLst"),
    };
};

/// The look of one series of a pivot chart.
struct TCT_PivotFmt {
    TXpgChild<TCT_UnsignedInt> Idx;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<Dml::TCT_TextBody> TxPr;
    TXpgChild<TCT_Marker> Marker;
    TXpgChild<TCT_DLbl> DLbl;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_PivotFmt::Idx>("c:idx"),   Child<&TCT_PivotFmt::SpPr>("c:spPr"),
        Child<&TCT_PivotFmt::TxPr>("c:txPr"), Child<&TCT_PivotFmt::Marker>("c:marker"),
        Child<&TCT_PivotFmt::DLbl>("c:dLbl"), Child<&TCT_PivotFmt::ExtLst>("c:extLst"),
    };
};

/// The looks that a pivot chart keeps while its series change.
struct TCT_PivotFmts {
    TXpgList<TCT_PivotFmt> PivotFmtXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_PivotFmts::PivotFmtXpgList>("c:pivotFmt")};
};

/// A chart's title, plot and legend.
struct TCT_Chart {
    TXpgChild<TCT_Title> Title;
    TXpgChild<TCT_Boolean> AutoTitleDeleted;
    TXpgChild<TCT_PivotFmts> PivotFmts;
    TXpgChild<TCT_View3D> View3D;
    TXpgChild<TCT_Surface> Floor;
    TXpgChild<TCT_Surface> SideWall;
    TXpgChild<TCT_Surface> BackWall;
    TXpgChild<TCT_PlotArea> PlotArea;
    TXpgChild<TCT_Legend> Legend;
    TXpgChild<TCT_Boolean> PlotVisOnly;
    TXpgChild<TCT_DispBlanksAs> DispBlanksAs;
    TXpgChild<TCT_Boolean> ShowDLblsOverMax;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Chart::Title>("c:title"),
        Child<&TCT_Chart::AutoTitleDeleted>("c:autoTitleDeleted"),
        Child<&TCT_Chart::PivotFmts>("c:pivotFmts"),
        Child<&TCT_Chart::View3D>("c:view3D"),
        Child<&TCT_Chart::Floor>("c:floor"),
        Child<&TCT_Chart::SideWall>("c:sideWall"),
        Child<&TCT_Chart::BackWall>("c:backWall"),
        Child<&TCT_Chart::PlotArea>("c:plotArea"),
        Child<&TCT_Chart::Legend>("c:legend"),
        Child<&TCT_Chart::PlotVisOnly>("c:plotVisOnly"),
        Child<&TCT_Chart::DispBlanksAs>("c:dispBlanksAs"),
        Child<&TCT_Chart::ShowDLblsOverMax>("c:showDLblsOverMax"),
        Child<&TCT_Chart::ExtLst>("c:extLst"),
    };
};

/// Which of the theme's colours plays each role.
struct TCT_ColorMapping {
    std::optional<Dml::TST_ColorSchemeIndex> Bg1;
    std::optional<Dml::TST_ColorSchemeIndex> Tx1;
    std::optional<Dml::TST_ColorSchemeIndex> Bg2;
    std::optional<Dml::TST_ColorSchemeIndex> Tx2;
    std::optional<Dml::TST_ColorSchemeIndex> Accent1;
    std::optional<Dml::TST_ColorSchemeIndex> Accent2;
    std::optional<Dml::TST_ColorSchemeIndex> Accent3;
    std::optional<Dml::TST_ColorSchemeIndex> Accent4;
    std::optional<Dml::TST_ColorSchemeIndex> Accent5;
    std::optional<Dml::TST_ColorSchemeIndex> Accent6;
    std::optional<Dml::TST_ColorSchemeIndex> Hlink;
    std::optional<Dml::TST_ColorSchemeIndex> FolHlink;
    TXpgChild<Dml::TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_ColorMapping::Bg1>("bg1"),         RequiredAttr<&TCT_ColorMapping::Tx1>("tx1"),
        RequiredAttr<&TCT_ColorMapping::Bg2>("bg2"),         RequiredAttr<&TCT_ColorMapping::Tx2>("tx2"),
        RequiredAttr<&TCT_ColorMapping::Accent1>("accent1"), RequiredAttr<&TCT_ColorMapping::Accent2>("accent2"),
        RequiredAttr<&TCT_ColorMapping::Accent3>("accent3"), RequiredAttr<&TCT_ColorMapping::Accent4>("accent4"),
        RequiredAttr<&TCT_ColorMapping::Accent5>("accent5"), RequiredAttr<&TCT_ColorMapping::Accent6>("accent6"),
        RequiredAttr<&TCT_ColorMapping::Hlink>("hlink"),     RequiredAttr<&TCT_ColorMapping::FolHlink>("folHlink"),
        Child<&TCT_ColorMapping::ExtLst>("a:extLst"),
    };
};

/// The pivot table behind a chart.
struct TCT_PivotSource {
    QString Name;
    TXpgChild<TCT_UnsignedInt> FmtId;
    TXpgList<TCT_ExtensionList> ExtLstXpgList;

    static constexpr TXpgField Fields[] = {
        RequiredChildText<&TCT_PivotSource::Name>("c:name"),
        Child<&TCT_PivotSource::FmtId>("c:fmtId"),
        Child<&TCT_PivotSource::ExtLstXpgList>("c:extLst"),
    };
};

/// What the user may not change in a chart.
struct TCT_Protection {
    TXpgChild<TCT_Boolean> ChartObject;
    TXpgChild<TCT_Boolean> Data;
    TXpgChild<TCT_Boolean> Formatting;
    TXpgChild<TCT_Boolean> Selection;
    TXpgChild<TCT_Boolean> UserInterface;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Protection::ChartObject>("c:chartObject"),     Child<&TCT_Protection::Data>("c:data"),
        Child<&TCT_Protection::Formatting>("c:formatting"),       Child<&TCT_Protection::Selection>("c:selection"),
        Child<&TCT_Protection::UserInterface>("c:userInterface"),
    };
};

/// The workbook that holds a chart's data.
struct TCT_ExternalData {
    QString R_Id;
    TXpgChild<TCT_Boolean> AutoUpdate;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_ExternalData::R_Id>("r:id"),
                                           Child<&TCT_ExternalData::AutoUpdate>("c:autoUpdate")};
};

/// The root of a chart part.
struct TCT_ChartSpace {
    TXpgChild<TCT_Boolean> Date1904;
    TXpgChild<TCT_TextLanguageID> Lang;
    TXpgChild<TCT_Boolean> RoundedCorners;
    TXpgChild<TCT_Style> Style;
    TXpgChild<TCT_ColorMapping> ClrMapOvr;
    TXpgChild<TCT_PivotSource> PivotSource;
    TXpgChild<TCT_Protection> Protection;
    TXpgChild<TCT_Chart> Chart;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<Dml::TCT_TextBody> TxPr;
    TXpgChild<TCT_ExternalData> ExternalData;
    TXpgChild<TCT_PrintSettings> PrintSettings;
    TXpgChild<TCT_RelId> UserShapes;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_ChartSpace::Date1904>("c:date1904"),
        Child<&TCT_ChartSpace::Lang>("c:lang"),
        Child<&TCT_ChartSpace::RoundedCorners>("c:roundedCorners"),
        Child<&TCT_ChartSpace::Style>("c:style"),
        Child<&TCT_ChartSpace::ClrMapOvr>("c:clrMapOvr"),
        Child<&TCT_ChartSpace::PivotSource>("c:pivotSource"),
        Child<&TCT_ChartSpace::Protection>("c:protection"),
        Child<&TCT_ChartSpace::Chart>("c:chart"),
        Child<&TCT_ChartSpace::SpPr>("c:spPr"),
        Child<&TCT_ChartSpace::TxPr>("c:txPr"),
        Child<&TCT_ChartSpace::ExternalData>("c:externalData"),
        Child<&TCT_ChartSpace::PrintSettings>("c:printSettings"),
        Child<&TCT_ChartSpace::UserShapes>("c:userShapes"),
        Child<&TCT_ChartSpace::ExtLst>("c:extLst"),
    };
};

} // namespace DmlChart
