#pragma once

#include "spreadsheet/ooxml/binding/XpgFields.h"

namespace Dml {

XPG_ENUM(TST_PathFillMode, stpfmNone, stpfmNorm, stpfmLighten, stpfmLightenLess, stpfmDarken, stpfmDarkenLess)

/// A number, or the name of the guide that computes it; neither while it is unset.
struct TST_AdjCoordinate {
    std::optional<int64_t> Number;
    QString Guide;

    bool operator==(const TST_AdjCoordinate&) const = default;
};

using TST_AdjAngle = TST_AdjCoordinate;

inline bool XpgAssign(TST_AdjCoordinate& member, TXpgText text) {
    member = {XpgTryStrToInt(text.Bytes)};
    return member.Number || ::XpgAssign(member.Guide, text);
}

inline QString XpgFormat(const TST_AdjCoordinate& value) {
    return value.Number ? QString::number(*value.Number) : value.Guide;
}

/// A point of a custom shape.
struct TCT_AdjPoint2D {
    TST_AdjCoordinate X;
    TST_AdjCoordinate Y;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_AdjPoint2D::X>("x"),
                                           RequiredAttr<&TCT_AdjPoint2D::Y>("y")};
};

/// A path command that takes one point.
struct TCT_Path2DMoveTo {
    TXpgChild<TCT_AdjPoint2D> Pt;

    static constexpr TXpgField Fields[] = {Child<&TCT_Path2DMoveTo::Pt>("a:pt")};
};

/// A curve's control points, then its end.
struct TCT_Path2DQuadBezierTo {
    TXpgList<TCT_AdjPoint2D> PtXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_Path2DQuadBezierTo::PtXpgList>("a:pt")};
};

using TCT_Path2DLineTo = TCT_Path2DMoveTo;
using TCT_Path2DCubicBezierTo = TCT_Path2DQuadBezierTo;
using TCT_Path2DClose = TXpgEmpty;

/// A piece of an ellipse, by its radii, start angle and sweep.
struct TCT_Path2DArcTo {
    TST_AdjCoordinate WR;
    TST_AdjCoordinate HR;
    TST_AdjAngle StAng;
    TST_AdjAngle SwAng;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Path2DArcTo::WR>("wR"),
        Attr<&TCT_Path2DArcTo::HR>("hR"),
        Attr<&TCT_Path2DArcTo::StAng>("stAng"),
        Attr<&TCT_Path2DArcTo::SwAng>("swAng"),
    };
};

/// One command of a path.
struct TEG_Path2DCommand {
    TXpgChild<TCT_Path2DClose> Close;
    TXpgChild<TCT_Path2DMoveTo> MoveTo;
    TXpgChild<TCT_Path2DLineTo> LnTo;
    TXpgChild<TCT_Path2DArcTo> ArcTo;
    TXpgChild<TCT_Path2DQuadBezierTo> QuadBezTo;
    TXpgChild<TCT_Path2DCubicBezierTo> CubicBezTo;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_Path2DCommand::Close>("a:close"),         Child<&TEG_Path2DCommand::MoveTo>("a:moveTo"),
        Child<&TEG_Path2DCommand::LnTo>("a:lnTo"),           Child<&TEG_Path2DCommand::ArcTo>("a:arcTo"),
        Child<&TEG_Path2DCommand::QuadBezTo>("a:quadBezTo"), Child<&TEG_Path2DCommand::CubicBezTo>("a:cubicBezTo"),
    };
};

/// One outline of a custom shape, in a coordinate space of its own.
struct TCT_Path2D {
    int64_t W = 0;
    int64_t H = 0;
    TST_PathFillMode Fill = TST_PathFillMode::stpfmNorm;
    bool Stroke = true;
    bool ExtrusionOk = true;
    TXpgList<TEG_Path2DCommand> Objects;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Path2D::W>("w"),
        Attr<&TCT_Path2D::H>("h"),
        Attr<&TCT_Path2D::Fill>("fill"),
        Attr<&TCT_Path2D::Stroke>("stroke"),
        Attr<&TCT_Path2D::ExtrusionOk>("extrusionOk"),
        Group<&TCT_Path2D::Objects>(),
    };
};

/// The outlines of a custom shape.
struct TCT_Path2DList {
    TXpgList<TCT_Path2D> PathXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_Path2DList::PathXpgList>("a:path")};
};

} // namespace Dml
