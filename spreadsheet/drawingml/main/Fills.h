#pragma once

#include "spreadsheet/drawingml/main/Extensions.h"
#include "spreadsheet/drawingml/main/PictureEffects.h"

namespace Dml {
struct TCT_EffectContainer;
}

// Fills hold effects and effects hold fills; the circle is closed in Effects.cpp.
extern template const TXpgType& XpgTypeOf<Dml::TCT_EffectContainer>();

namespace Dml {

XPG_ENUM(TST_RectAlignment, straTl, straT, straTr, straL, straCtr, straR, straBl, straB, straBr)
XPG_ENUM(TST_PathShadeType, stpstShape, stpstCircle, stpstRect)
XPG_ENUM(TST_TileFlipMode, sttfmNone, sttfmX, sttfmY, sttfmXy)
XPG_ENUM(TST_BlipCompression, stbcEmail, stbcScreen, stbcPrint, stbcHqprint, stbcNone)
XPG_ENUM(TST_BlendMode, stbmOver, stbmMult, stbmScreen, stbmDarken, stbmLighten)
XPG_ENUM(TST_PresetPatternVal, stppvPct5, stppvPct10, stppvPct20, stppvPct25, stppvPct30, stppvPct40, stppvPct50,
         stppvPct60, stppvPct70, stppvPct75, stppvPct80, stppvPct90, stppvHorz, stppvVert, stppvLtHorz, stppvLtVert,
         stppvDkHorz, stppvDkVert, stppvNarHorz, stppvNarVert, stppvDashHorz, stppvDashVert, stppvCross, stppvDnDiag,
         stppvUpDiag, stppvLtDnDiag, stppvLtUpDiag, stppvDkDnDiag, stppvDkUpDiag, stppvWdDnDiag, stppvWdUpDiag,
         stppvDashDnDiag, stppvDashUpDiag, stppvDiagCross, stppvSmCheck, stppvLgCheck, stppvSmGrid, stppvLgGrid,
         stppvDotGrid, stppvSmConfetti, stppvLgConfetti, stppvHorzBrick, stppvDiagBrick, stppvSolidDmnd, stppvOpenDmnd,
         stppvDotDmnd, stppvPlaid, stppvSphere, stppvWeave, stppvDivot, stppvShingle, stppvWave, stppvTrellis,
         stppvZigZag)

using TCT_NoFillProperties = TXpgEmpty;
using TCT_GroupFillProperties = TXpgEmpty;
using TCT_SolidColorFillProperties = TCT_Color;

/// The insets of a rectangle's sides, in thousandths of a percent.
struct TCT_RelativeRect {
    int L = 0;
    int T = 0;
    int R = 0;
    int B = 0;

    bool operator==(const TCT_RelativeRect&) const = default;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_RelativeRect::L>("l"),
        Attr<&TCT_RelativeRect::T>("t"),
        Attr<&TCT_RelativeRect::R>("r"),
        Attr<&TCT_RelativeRect::B>("b"),
    };
};

/// The colour at one position of a gradient.
struct TCT_GradientStop {
    int Pos = 0;
    TEG_ColorChoice ColorChoice;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_GradientStop::Pos>("pos"),
                                           Group<&TCT_GradientStop::ColorChoice>()};
};

/// The stops of a gradient.
struct TCT_GradientStopList {
    TXpgList<TCT_GradientStop> GsXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_GradientStopList::GsXpgList>("a:gs")};
};

/// A gradient along a direction.
struct TCT_LinearShadeProperties {
    std::optional<int> Ang;
    std::optional<bool> Scaled;

    static constexpr TXpgField Fields[] = {Attr<&TCT_LinearShadeProperties::Ang>("ang"),
                                           Attr<&TCT_LinearShadeProperties::Scaled>("scaled")};
};

/// A gradient that spreads from a rectangle.
struct TCT_PathShadeProperties {
    std::optional<TST_PathShadeType> Path;
    TXpgChild<TCT_RelativeRect> FillToRect;

    static constexpr TXpgField Fields[] = {Attr<&TCT_PathShadeProperties::Path>("path"),
                                           Child<&TCT_PathShadeProperties::FillToRect>("a:fillToRect")};
};

/// The form of a gradient.
struct TEG_ShadeProperties {
    TXpgChild<TCT_LinearShadeProperties> Lin;
    TXpgChild<TCT_PathShadeProperties> Path;

    static constexpr TXpgField Fields[] = {Child<&TEG_ShadeProperties::Lin>("a:lin"),
                                           Child<&TEG_ShadeProperties::Path>("a:path")};
};

/// A fill that blends colours.
struct TCT_GradientFillProperties {
    std::optional<TST_TileFlipMode> Flip;
    std::optional<bool> RotWithShape;
    TCT_GradientStopList GsLst;
    TEG_ShadeProperties ShadeProperties;
    TXpgChild<TCT_RelativeRect> TileRect;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_GradientFillProperties::Flip>("flip"),
        Attr<&TCT_GradientFillProperties::RotWithShape>("rotWithShape"),
        Child<&TCT_GradientFillProperties::GsLst>("a:gsLst"),
        Group<&TCT_GradientFillProperties::ShadeProperties>(),
        Child<&TCT_GradientFillProperties::TileRect>("a:tileRect"),
    };
};

/// A two-colour hatching.
struct TCT_PatternFillProperties {
    std::optional<TST_PresetPatternVal> Prst;
    TXpgChild<TCT_Color> FgClr;
    TXpgChild<TCT_Color> BgClr;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_PatternFillProperties::Prst>("prst"),
        Child<&TCT_PatternFillProperties::FgClr>("a:fgClr"),
        Child<&TCT_PatternFillProperties::BgClr>("a:bgClr"),
    };
};

/// How a picture is repeated over a shape.
struct TCT_TileInfoProperties {
    std::optional<int64_t> Tx;
    std::optional<int64_t> Ty;
    std::optional<int> Sx;
    std::optional<int> Sy;
    std::optional<TST_TileFlipMode> Flip;
    std::optional<TST_RectAlignment> Algn;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_TileInfoProperties::Tx>("tx"),     Attr<&TCT_TileInfoProperties::Ty>("ty"),
        Attr<&TCT_TileInfoProperties::Sx>("sx"),     Attr<&TCT_TileInfoProperties::Sy>("sy"),
        Attr<&TCT_TileInfoProperties::Flip>("flip"), Attr<&TCT_TileInfoProperties::Algn>("algn"),
    };
};

/// Where in a shape a picture is stretched to.
struct TCT_StretchInfoProperties {
    TCT_RelativeRect FillRect;

    static constexpr TXpgField Fields[] = {Child<&TCT_StretchInfoProperties::FillRect>("a:fillRect")};
};

/// Whether a picture is tiled or stretched.
struct TEG_FillModeProperties {
    TXpgChild<TCT_TileInfoProperties> Tile;
    TXpgChild<TCT_StretchInfoProperties> Stretch;

    static constexpr TXpgField Fields[] = {Child<&TEG_FillModeProperties::Tile>("a:tile"),
                                           Child<&TEG_FillModeProperties::Stretch>("a:stretch")};
};

struct TCT_Blip;

/// A picture, its cropping, and how it covers the shape.
struct TCT_BlipFillProperties {
    std::optional<int> Dpi;
    std::optional<bool> RotWithShape;
    TXpgChild<TCT_Blip> Blip;
    TXpgChild<TCT_RelativeRect> SrcRect;
    TEG_FillModeProperties FillModeProperties;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_BlipFillProperties::Dpi>("dpi"),
        Attr<&TCT_BlipFillProperties::RotWithShape>("rotWithShape"),
        Child<&TCT_BlipFillProperties::Blip>("a:blip"),
        Child<&TCT_BlipFillProperties::SrcRect>("a:srcRect"),
        Group<&TCT_BlipFillProperties::FillModeProperties>(),
    };
};

/// One of the kinds of fill.
struct TEG_FillProperties {
    TXpgChild<TCT_NoFillProperties> NoFill;
    TXpgChild<TCT_SolidColorFillProperties> SolidFill;
    TXpgChild<TCT_GradientFillProperties> GradFill;
    TXpgChild<TCT_BlipFillProperties> BlipFill;
    TXpgChild<TCT_PatternFillProperties> PattFill;
    TXpgChild<TCT_GroupFillProperties> GrpFill;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_FillProperties::NoFill>("a:noFill"),     Child<&TEG_FillProperties::SolidFill>("a:solidFill"),
        Child<&TEG_FillProperties::GradFill>("a:gradFill"), Child<&TEG_FillProperties::BlipFill>("a:blipFill"),
        Child<&TEG_FillProperties::PattFill>("a:pattFill"), Child<&TEG_FillProperties::GrpFill>("a:grpFill"),
    };
};

/// A second fill, blended over the first.
struct TCT_FillOverlayEffect {
    std::optional<TST_BlendMode> Blend;
    TEG_FillProperties FillProperties;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_FillOverlayEffect::Blend>("blend"),
                                           Group<&TCT_FillOverlayEffect::FillProperties>()};
};

/// Scales the opacity by that of other effects.
struct TCT_AlphaModulateEffect {
    TXpgChild<TCT_EffectContainer> Cont;

    static constexpr TXpgField Fields[] = {Child<&TCT_AlphaModulateEffect::Cont>("a:cont")};
};

/// The reference to a picture, with the effects applied to it.
struct TCT_Blip {
    QString R_Embed;
    QString R_Link;
    TST_BlipCompression Cstate = TST_BlipCompression::stbcNone;
    TXpgChild<TCT_AlphaBiLevelEffect> AlphaBiLevel;
    TXpgChild<TCT_AlphaCeilingEffect> AlphaCeiling;
    TXpgChild<TCT_AlphaFloorEffect> AlphaFloor;
    TXpgChild<TCT_AlphaInverseEffect> AlphaInv;
    TXpgChild<TCT_AlphaModulateEffect> AlphaMod;
    TXpgChild<TCT_AlphaModulateFixedEffect> AlphaModFix;
    TXpgChild<TCT_AlphaReplaceEffect> AlphaRepl;
    TXpgChild<TCT_BiLevelEffect> BiLevel;
    TXpgChild<TCT_BlurEffect> Blur;
    TXpgChild<TCT_ColorChangeEffect> ClrChange;
    TXpgChild<TCT_ColorReplaceEffect> ClrRepl;
    TXpgChild<TCT_DuotoneEffect> Duotone;
    TXpgChild<TCT_FillOverlayEffect> FillOverlay;
    TXpgChild<TCT_GrayscaleEffect> Grayscl;
    TXpgChild<TCT_HSLEffect> Hsl;
    TXpgChild<TCT_LuminanceEffect> Lum;
    TXpgChild<TCT_TintEffect> Tint;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;
    int Image = -1; ///< What `R_Embed` leads to, among the workbook's images.

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Blip::R_Embed>("r:embed"),
        Attr<&TCT_Blip::R_Link>("r:link"),
        Attr<&TCT_Blip::Cstate>("cstate"),
        Child<&TCT_Blip::AlphaBiLevel>("a:alphaBiLevel"),
        Child<&TCT_Blip::AlphaCeiling>("a:alphaCeiling"),
        Child<&TCT_Blip::AlphaFloor>("a:alphaFloor"),
        Child<&TCT_Blip::AlphaInv>("a:alphaInv"),
        Child<&TCT_Blip::AlphaMod>("a:alphaMod"),
        Child<&TCT_Blip::AlphaModFix>("a:alphaModFix"),
        Child<&TCT_Blip::AlphaRepl>("a:alphaRepl"),
        Child<&TCT_Blip::BiLevel>("a:biLevel"),
        Child<&TCT_Blip::Blur>("a:blur"),
        Child<&TCT_Blip::ClrChange>("a:clrChange"),
        Child<&TCT_Blip::ClrRepl>("a:clrRepl"),
        Child<&TCT_Blip::Duotone>("a:duotone"),
        Child<&TCT_Blip::FillOverlay>("a:fillOverlay"),
        Child<&TCT_Blip::Grayscl>("a:grayscl"),
        Child<&TCT_Blip::Hsl>("a:hsl"),
        Child<&TCT_Blip::Lum>("a:lum"),
        Child<&TCT_Blip::Tint>("a:tint"),
        Child<&TCT_Blip::ExtLst>("a:extLst"),
    };
};

} // namespace Dml
