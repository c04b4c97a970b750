#pragma once

#include "spreadsheet/drawingml/main/Paths.h"

namespace Dml {

XPG_ENUM(TST_ShapeType, ststLine, ststLineInv, ststTriangle, ststRtTriangle, ststRect, ststDiamond, ststParallelogram,
         ststTrapezoid, ststNonIsoscelesTrapezoid, ststPentagon, ststHexagon, ststHeptagon, ststOctagon, ststDecagon,
         ststDodecagon, ststStar4, ststStar5, ststStar6, ststStar7, ststStar8, ststStar10, ststStar12, ststStar16,
         ststStar24, ststStar32, ststRoundRect, ststRound1Rect, ststRound2SameRect, ststRound2DiagRect,
         ststSnipRoundRect, ststSnip1Rect, ststSnip2SameRect, ststSnip2DiagRect, ststPlaque, ststEllipse, ststTeardrop,
         ststHomePlate, ststChevron, ststPieWedge, ststPie, ststBlockArc, ststDonut, ststNoSmoking, ststRightArrow,
         ststLeftArrow, ststUpArrow, ststDownArrow, ststStripedRightArrow, ststNotchedRightArrow, ststBentUpArrow,
         ststLeftRightArrow, ststUpDownArrow, ststLeftUpArrow, ststLeftRightUpArrow, ststQuadArrow,
         ststLeftArrowCallout, ststRightArrowCallout, ststUpArrowCallout, ststDownArrowCallout,
         ststLeftRightArrowCallout, ststUpDownArrowCallout, ststQuadArrowCallout, ststBentArrow, ststUturnArrow,
         ststCircularArrow, ststLeftCircularArrow, ststLeftRightCircularArrow, ststCurvedRightArrow,
         ststCurvedLeftArrow, ststCurvedUpArrow, ststCurvedDownArrow, ststSwooshArrow, ststCube, ststCan,
         ststLightningBolt, ststHeart, ststSun, ststMoon, ststSmileyFace, ststIrregularSeal1, ststIrregularSeal2,
         ststFoldedCorner, ststBevel, ststFrame, ststHalfFrame, ststCorner, ststDiagStripe, ststChord, ststArc,
         ststLeftBracket, ststRightBracket, ststLeftBrace, ststRightBrace, ststBracketPair, ststBracePair,
         ststStraightConnector1, ststBentConnector2, ststBentConnector3, ststBentConnector4, ststBentConnector5,
         ststCurvedConnector2, ststCurvedConnector3, ststCurvedConnector4, ststCurvedConnector5, ststCallout1,
         ststCallout2, ststCallout3, ststAccentCallout1, ststAccentCallout2, ststAccentCallout3, ststBorderCallout1,
         ststBorderCallout2, ststBorderCallout3, ststAccentBorderCallout1, ststAccentBorderCallout2,
         ststAccentBorderCallout3, ststWedgeRectCallout, ststWedgeRoundRectCallout, ststWedgeEllipseCallout,
         ststCloudCallout, ststCloud, ststRibbon, ststRibbon2, ststEllipseRibbon, ststEllipseRibbon2,
         ststLeftRightRibbon, ststVerticalScroll, ststHorizontalScroll, ststWave, ststDoubleWave, ststPlus,
         ststFlowChartProcess, ststFlowChartDecision, ststFlowChartInputOutput, ststFlowChartPredefinedProcess,
         ststFlowChartInternalStorage, ststFlowChartDocument, ststFlowChartMultidocument, ststFlowChartTerminator,
         ststFlowChartPreparation, ststFlowChartManualInput, ststFlowChartManualOperation, ststFlowChartConnector,
         ststFlowChartPunchedCard, ststFlowChartPunchedTape, ststFlowChartSummingJunction, ststFlowChartOr,
         ststFlowChartCollate, ststFlowChartSort, ststFlowChartExtract, ststFlowChartMerge, ststFlowChartOfflineStorage,
         ststFlowChartOnlineStorage, ststFlowChartMagneticTape, ststFlowChartMagneticDisk, ststFlowChartMagneticDrum,
         ststFlowChartDisplay, ststFlowChartDelay, ststFlowChartAlternateProcess, ststFlowChartOffpageConnector,
         ststActionButtonBlank, ststActionButtonHome, ststActionButtonHelp, ststActionButtonInformation,
         ststActionButtonForwardNext, ststActionButtonBackPrevious, ststActionButtonEnd, ststActionButtonBeginning,
         ststActionButtonReturn, ststActionButtonDocument, ststActionButtonSound, ststActionButtonMovie, ststGear6,
         ststGear9, ststFunnel, ststMathPlus, ststMathMinus, ststMathMultiply, ststMathDivide, ststMathEqual,
         ststMathNotEqual, ststCornerTabs, ststSquareTabs, ststPlaqueTabs, ststChartX, ststChartStar, ststChartPlus)
XPG_ENUM(TST_TextShapeType, sttstTextNoShape, sttstTextPlain, sttstTextStop, sttstTextTriangle,
         sttstTextTriangleInverted, sttstTextChevron, sttstTextChevronInverted, sttstTextRingInside,
         sttstTextRingOutside, sttstTextArchUp, sttstTextArchDown, sttstTextCircle, sttstTextButton,
         sttstTextArchUpPour, sttstTextArchDownPour, sttstTextCirclePour, sttstTextButtonPour, sttstTextCurveUp,
         sttstTextCurveDown, sttstTextCanUp, sttstTextCanDown, sttstTextWave1, sttstTextWave2, sttstTextDoubleWave1,
         sttstTextWave4, sttstTextInflate, sttstTextDeflate, sttstTextInflateBottom, sttstTextDeflateBottom,
         sttstTextInflateTop, sttstTextDeflateTop, sttstTextDeflateInflate, sttstTextDeflateInflateDeflate,
         sttstTextFadeRight, sttstTextFadeLeft, sttstTextFadeUp, sttstTextFadeDown, sttstTextSlantUp,
         sttstTextSlantDown, sttstTextCascadeUp, sttstTextCascadeDown)

/// A position in EMU.
struct TCT_Point2D {
    int64_t X = 0;
    int64_t Y = 0;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_Point2D::X>("x"), RequiredAttr<&TCT_Point2D::Y>("y")};
};

/// A size in EMU.
struct TCT_PositiveSize2D {
    int64_t Cx = 0;
    int64_t Cy = 0;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_PositiveSize2D::Cx>("cx"),
                                           RequiredAttr<&TCT_PositiveSize2D::Cy>("cy")};
};

/// A shape's place, size, mirroring and rotation in 60,000ths of a degree.
struct TCT_Transform2D {
    int Rot = 0;
    bool FlipH = false;
    bool FlipV = false;
    TXpgChild<TCT_Point2D> Off;
    TXpgChild<TCT_PositiveSize2D> Ext;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Transform2D::Rot>("rot"),     Attr<&TCT_Transform2D::FlipH>("flipH"),
        Attr<&TCT_Transform2D::FlipV>("flipV"), Child<&TCT_Transform2D::Off>("a:off"),
        Child<&TCT_Transform2D::Ext>("a:ext"),
    };
};

/// The same for a group, with the rectangle that its members' coordinates refer to.
struct TCT_GroupTransform2D {
    int Rot = 0;
    bool FlipH = false;
    bool FlipV = false;
    TXpgChild<TCT_Point2D> Off;
    TXpgChild<TCT_PositiveSize2D> Ext;
    TXpgChild<TCT_Point2D> ChOff;
    TXpgChild<TCT_PositiveSize2D> ChExt;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_GroupTransform2D::Rot>("rot"),        Attr<&TCT_GroupTransform2D::FlipH>("flipH"),
        Attr<&TCT_GroupTransform2D::FlipV>("flipV"),    Child<&TCT_GroupTransform2D::Off>("a:off"),
        Child<&TCT_GroupTransform2D::Ext>("a:ext"),     Child<&TCT_GroupTransform2D::ChOff>("a:chOff"),
        Child<&TCT_GroupTransform2D::ChExt>("a:chExt"),
    };
};

/// A named formula of a shape's geometry, as text.
struct TCT_GeomGuide {
    QString Name;
    QString Fmla;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_GeomGuide::Name>("name"),
                                           RequiredAttr<&TCT_GeomGuide::Fmla>("fmla")};
};

/// The guides or the adjustable values of a shape.
struct TCT_GeomGuideList {
    TXpgList<TCT_GeomGuide> GdXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_GeomGuideList::GdXpgList>("a:gd")};
};

/// A handle that is dragged along the axes.
struct TCT_XYAdjustHandle {
    QString GdRefX;
    TST_AdjCoordinate MinX;
    TST_AdjCoordinate MaxX;
    QString GdRefY;
    TST_AdjCoordinate MinY;
    TST_AdjCoordinate MaxY;
    TXpgChild<TCT_AdjPoint2D> Pos;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_XYAdjustHandle::GdRefX>("gdRefX"), Attr<&TCT_XYAdjustHandle::MinX>("minX"),
        Attr<&TCT_XYAdjustHandle::MaxX>("maxX"),     Attr<&TCT_XYAdjustHandle::GdRefY>("gdRefY"),
        Attr<&TCT_XYAdjustHandle::MinY>("minY"),     Attr<&TCT_XYAdjustHandle::MaxY>("maxY"),
        Child<&TCT_XYAdjustHandle::Pos>("a:pos"),
    };
};

/// A handle that is dragged by radius and angle.
struct TCT_PolarAdjustHandle {
    QString GdRefR;
    TST_AdjCoordinate MinR;
    TST_AdjCoordinate MaxR;
    QString GdRefAng;
    TST_AdjAngle MinAng;
    TST_AdjAngle MaxAng;
    TXpgChild<TCT_AdjPoint2D> Pos;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_PolarAdjustHandle::GdRefR>("gdRefR"), Attr<&TCT_PolarAdjustHandle::MinR>("minR"),
        Attr<&TCT_PolarAdjustHandle::MaxR>("maxR"),     Attr<&TCT_PolarAdjustHandle::GdRefAng>("gdRefAng"),
        Attr<&TCT_PolarAdjustHandle::MinAng>("minAng"), Attr<&TCT_PolarAdjustHandle::MaxAng>("maxAng"),
        Child<&TCT_PolarAdjustHandle::Pos>("a:pos"),
    };
};

/// The handles of a custom shape.
struct TCT_AdjustHandleList {
    TXpgList<TCT_XYAdjustHandle> AhXYXpgList;
    TXpgList<TCT_PolarAdjustHandle> AhPolarXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_AdjustHandleList::AhXYXpgList>("a:ahXY"),
                                           Child<&TCT_AdjustHandleList::AhPolarXpgList>("a:ahPolar")};
};

/// A point that connectors attach to.
struct TCT_ConnectionSite {
    TST_AdjAngle Ang;
    TXpgChild<TCT_AdjPoint2D> Pos;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_ConnectionSite::Ang>("ang"),
                                           Child<&TCT_ConnectionSite::Pos>("a:pos")};
};

/// The connection sites of a custom shape.
struct TCT_ConnectionSiteList {
    TXpgList<TCT_ConnectionSite> CxnXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_ConnectionSiteList::CxnXpgList>("a:cxn")};
};

/// The rectangle that holds a custom shape's text.
struct TCT_GeomRect {
    TST_AdjCoordinate L;
    TST_AdjCoordinate T;
    TST_AdjCoordinate R;
    TST_AdjCoordinate B;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_GeomRect::L>("l"),
        RequiredAttr<&TCT_GeomRect::T>("t"),
        RequiredAttr<&TCT_GeomRect::R>("r"),
        RequiredAttr<&TCT_GeomRect::B>("b"),
    };
};

/// A shape that the file draws itself.
struct TCT_CustomGeometry2D {
    TXpgChild<TCT_GeomGuideList> AvLst;
    TXpgChild<TCT_GeomGuideList> GdLst;
    TXpgChild<TCT_AdjustHandleList> AhLst;
    TXpgChild<TCT_ConnectionSiteList> CxnLst;
    TXpgChild<TCT_GeomRect> Rect;
    TXpgChild<TCT_Path2DList> PathLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_CustomGeometry2D::AvLst>("a:avLst"), Child<&TCT_CustomGeometry2D::GdLst>("a:gdLst"),
        Child<&TCT_CustomGeometry2D::AhLst>("a:ahLst"), Child<&TCT_CustomGeometry2D::CxnLst>("a:cxnLst"),
        Child<&TCT_CustomGeometry2D::Rect>("a:rect"),   Child<&TCT_CustomGeometry2D::PathLst>("a:pathLst"),
    };
};

/// One of the standard shapes.
struct TCT_PresetGeometry2D {
    std::optional<TST_ShapeType> Prst;
    TXpgChild<TCT_GeomGuideList> AvLst;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_PresetGeometry2D::Prst>("prst"),
                                           Child<&TCT_PresetGeometry2D::AvLst>("a:avLst")};
};

/// One of the standard warps of text.
struct TCT_PresetTextShape {
    std::optional<TST_TextShapeType> Prst;
    TXpgChild<TCT_GeomGuideList> AvLst;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_PresetTextShape::Prst>("prst"),
                                           Child<&TCT_PresetTextShape::AvLst>("a:avLst")};
};

/// The form of a shape.
struct TEG_Geometry {
    TXpgChild<TCT_CustomGeometry2D> CustGeom;
    TXpgChild<TCT_PresetGeometry2D> PrstGeom;

    static constexpr TXpgField Fields[] = {Child<&TEG_Geometry::CustGeom>("a:custGeom"),
                                           Child<&TEG_Geometry::PrstGeom>("a:prstGeom")};
};

} // namespace Dml
