#pragma once

#include "spreadsheet/drawingml/main/Fills.h"

namespace Dml {

XPG_ENUM(TST_PenAlignment, stpaCtr, stpaIn)
XPG_ENUM(TST_LineEndType, stletNone, stletTriangle, stletStealth, stletDiamond, stletOval, stletArrow)
XPG_ENUM(TST_LineEndWidth, stlewSm, stlewMed, stlewLg)
XPG_ENUM(TST_LineEndLength, stlelSm, stlelMed, stlelLg)
XPG_ENUM(TST_LineCap, stlcRnd, stlcSq, stlcFlat)
XPG_ENUM(TST_PresetLineDashVal, stpldvSolid, stpldvDot, stpldvDash, stpldvLgDash, stpldvDashDot, stpldvLgDashDot,
         stpldvLgDashDotDot, stpldvSysDash, stpldvSysDot, stpldvSysDashDot, stpldvSysDashDotDot)
XPG_ENUM(TST_CompoundLine, stclSng, stclDbl, stclThickThin, stclThinThick, stclTri)

using TCT_LineJoinRound = TXpgEmpty;
using TCT_LineJoinBevel = TXpgEmpty;
using TCT_PresetLineDashProperties = TXpgVal<std::optional<TST_PresetLineDashVal>>;

/// The kinds of fill that a line can have.
struct TEG_LineFillProperties {
    TXpgChild<TCT_NoFillProperties> NoFill;
    TXpgChild<TCT_SolidColorFillProperties> SolidFill;
    TXpgChild<TCT_GradientFillProperties> GradFill;
    TXpgChild<TCT_PatternFillProperties> PattFill;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_LineFillProperties::NoFill>("a:noFill"),
        Child<&TEG_LineFillProperties::SolidFill>("a:solidFill"),
        Child<&TEG_LineFillProperties::GradFill>("a:gradFill"),
        Child<&TEG_LineFillProperties::PattFill>("a:pattFill"),
    };
};

/// One dash and the gap after it, relative to the line's width.
struct TCT_DashStop {
    int D = 0;
    int Sp = 0;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_DashStop::D>("d"), RequiredAttr<&TCT_DashStop::Sp>("sp")};
};

/// A dash pattern of the file's own.
struct TCT_DashStopList {
    TXpgList<TCT_DashStop> DsXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_DashStopList::DsXpgList>("a:ds")};
};

/// A line's dash pattern.
struct TEG_LineDashProperties {
    TXpgChild<TCT_PresetLineDashProperties> PrstDash;
    TXpgChild<TCT_DashStopList> CustDash;

    static constexpr TXpgField Fields[] = {Child<&TEG_LineDashProperties::PrstDash>("a:prstDash"),
                                           Child<&TEG_LineDashProperties::CustDash>("a:custDash")};
};

/// A pointed corner, and how long its point may be.
struct TCT_LineJoinMiterProperties {
    std::optional<int> Lim;

    static constexpr TXpgField Fields[] = {Attr<&TCT_LineJoinMiterProperties::Lim>("lim")};
};

/// The form of a line's corners.
struct TEG_LineJoinProperties {
    TXpgChild<TCT_LineJoinRound> Round;
    TXpgChild<TCT_LineJoinBevel> Bevel;
    TXpgChild<TCT_LineJoinMiterProperties> Miter;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_LineJoinProperties::Round>("a:round"),
        Child<&TEG_LineJoinProperties::Bevel>("a:bevel"),
        Child<&TEG_LineJoinProperties::Miter>("a:miter"),
    };
};

/// An arrow head.
struct TCT_LineEndProperties {
    std::optional<TST_LineEndType> Type;
    std::optional<TST_LineEndWidth> W;
    std::optional<TST_LineEndLength> Len;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_LineEndProperties::Type>("type"),
        Attr<&TCT_LineEndProperties::W>("w"),
        Attr<&TCT_LineEndProperties::Len>("len"),
    };
};

/// An outline or a connector's line. Its width is in EMU.
struct TCT_LineProperties {
    std::optional<int> W;
    std::optional<TST_LineCap> Cap;
    std::optional<TST_CompoundLine> Cmpd;
    std::optional<TST_PenAlignment> Algn;
    TEG_LineFillProperties LineFillProperties;
    TEG_LineDashProperties LineDashProperties;
    TEG_LineJoinProperties LineJoinProperties;
    TXpgChild<TCT_LineEndProperties> HeadEnd;
    TXpgChild<TCT_LineEndProperties> TailEnd;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_LineProperties::W>("w"),
        Attr<&TCT_LineProperties::Cap>("cap"),
        Attr<&TCT_LineProperties::Cmpd>("cmpd"),
        Attr<&TCT_LineProperties::Algn>("algn"),
        Group<&TCT_LineProperties::LineFillProperties>(),
        Group<&TCT_LineProperties::LineDashProperties>(),
        Group<&TCT_LineProperties::LineJoinProperties>(),
        Child<&TCT_LineProperties::HeadEnd>("a:headEnd"),
        Child<&TCT_LineProperties::TailEnd>("a:tailEnd"),
        Child<&TCT_LineProperties::ExtLst>("a:extLst"),
    };
};

} // namespace Dml
