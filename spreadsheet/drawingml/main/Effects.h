#pragma once

#include "spreadsheet/drawingml/main/Fills.h"

namespace Dml {

XPG_ENUM(TST_EffectContainerType, stectSib, stectTree)
XPG_ENUM(TST_PresetShadowVal, stpsvShdw1, stpsvShdw2, stpsvShdw3, stpsvShdw4, stpsvShdw5, stpsvShdw6, stpsvShdw7,
         stpsvShdw8, stpsvShdw9, stpsvShdw10, stpsvShdw11, stpsvShdw12, stpsvShdw13, stpsvShdw14, stpsvShdw15,
         stpsvShdw16, stpsvShdw17, stpsvShdw18, stpsvShdw19, stpsvShdw20)

/// An effect container by its name.
struct TCT_EffectReference {
    QString Ref;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_EffectReference::Ref>("ref")};
};

/// Blends the result of other effects in.
struct TCT_BlendEffect {
    std::optional<TST_BlendMode> Blend;
    TXpgChild<TCT_EffectContainer> Cont;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_BlendEffect::Blend>("blend"),
                                           Child<&TCT_BlendEffect::Cont>("a:cont")};
};

/// An element that holds one fill.
struct TCT_FillEffect {
    TEG_FillProperties FillProperties;

    static constexpr TXpgField Fields[] = {Group<&TCT_FillEffect::FillProperties>()};
};

/// A coloured haze around the shape.
struct TCT_GlowEffect {
    int64_t Rad = 0;
    TEG_ColorChoice ColorChoice;

    static constexpr TXpgField Fields[] = {Attr<&TCT_GlowEffect::Rad>("rad"), Group<&TCT_GlowEffect::ColorChoice>()};
};

/// A shadow inside the shape's edges.
struct TCT_InnerShadowEffect {
    int64_t BlurRad = 0;
    int64_t Dist = 0;
    int Dir = 0;
    TEG_ColorChoice ColorChoice;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_InnerShadowEffect::BlurRad>("blurRad"),
        Attr<&TCT_InnerShadowEffect::Dist>("dist"),
        Attr<&TCT_InnerShadowEffect::Dir>("dir"),
        Group<&TCT_InnerShadowEffect::ColorChoice>(),
    };
};

/// A shadow behind the shape.
struct TCT_OuterShadowEffect {
    int64_t BlurRad = 0;
    int64_t Dist = 0;
    int Dir = 0;
    int Sx = 100000;
    int Sy = 100000;
    int Kx = 0;
    int Ky = 0;
    TST_RectAlignment Algn = TST_RectAlignment::straB;
    bool RotWithShape = true;
    TEG_ColorChoice ColorChoice;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_OuterShadowEffect::BlurRad>("blurRad"),
        Attr<&TCT_OuterShadowEffect::Dist>("dist"),
        Attr<&TCT_OuterShadowEffect::Dir>("dir"),
        Attr<&TCT_OuterShadowEffect::Sx>("sx"),
        Attr<&TCT_OuterShadowEffect::Sy>("sy"),
        Attr<&TCT_OuterShadowEffect::Kx>("kx"),
        Attr<&TCT_OuterShadowEffect::Ky>("ky"),
        Attr<&TCT_OuterShadowEffect::Algn>("algn"),
        Attr<&TCT_OuterShadowEffect::RotWithShape>("rotWithShape"),
        Group<&TCT_OuterShadowEffect::ColorChoice>(),
    };
};

/// One of twenty ready-made shadows.
struct TCT_PresetShadowEffect {
    std::optional<TST_PresetShadowVal> Prst;
    int64_t Dist = 0;
    int Dir = 0;
    TEG_ColorChoice ColorChoice;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_PresetShadowEffect::Prst>("prst"),
        Attr<&TCT_PresetShadowEffect::Dist>("dist"),
        Attr<&TCT_PresetShadowEffect::Dir>("dir"),
        Group<&TCT_PresetShadowEffect::ColorChoice>(),
    };
};

/// A fading mirror image.
struct TCT_ReflectionEffect {
    int64_t BlurRad = 0;
    int StA = 100000;
    int StPos = 0;
    int EndA = 0;
    int EndPos = 100000;
    int64_t Dist = 0;
    int Dir = 0;
    int FadeDir = 5400000;
    int Sx = 100000;
    int Sy = 100000;
    int Kx = 0;
    int Ky = 0;
    TST_RectAlignment Algn = TST_RectAlignment::straB;
    bool RotWithShape = true;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_ReflectionEffect::BlurRad>("blurRad"), Attr<&TCT_ReflectionEffect::StA>("stA"),
        Attr<&TCT_ReflectionEffect::StPos>("stPos"),     Attr<&TCT_ReflectionEffect::EndA>("endA"),
        Attr<&TCT_ReflectionEffect::EndPos>("endPos"),   Attr<&TCT_ReflectionEffect::Dist>("dist"),
        Attr<&TCT_ReflectionEffect::Dir>("dir"),         Attr<&TCT_ReflectionEffect::FadeDir>("fadeDir"),
        Attr<&TCT_ReflectionEffect::Sx>("sx"),           Attr<&TCT_ReflectionEffect::Sy>("sy"),
        Attr<&TCT_ReflectionEffect::Kx>("kx"),           Attr<&TCT_ReflectionEffect::Ky>("ky"),
        Attr<&TCT_ReflectionEffect::Algn>("algn"),       Attr<&TCT_ReflectionEffect::RotWithShape>("rotWithShape"),
    };
};

/// An effect that reaches over a radius from the shape's edges.
struct TCT_SoftEdgesEffect {
    int64_t Rad = 0;

    static constexpr TXpgField Fields[] = {Attr<&TCT_SoftEdgesEffect::Rad>("rad")};
};

using TCT_AlphaOutsetEffect = TCT_SoftEdgesEffect;

/// Moves the shape by a share of its size.
struct TCT_RelativeOffsetEffect {
    int64_t Tx = 0;
    int64_t Ty = 0;

    static constexpr TXpgField Fields[] = {Attr<&TCT_RelativeOffsetEffect::Tx>("tx"),
                                           Attr<&TCT_RelativeOffsetEffect::Ty>("ty")};
};

/// Scales, skews and moves the shape.
struct TCT_TransformEffect {
    int Sx = 100000;
    int Sy = 100000;
    int Kx = 0;
    int Ky = 0;
    int64_t Tx = 0;
    int64_t Ty = 0;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_TransformEffect::Sx>("sx"), Attr<&TCT_TransformEffect::Sy>("sy"),
        Attr<&TCT_TransformEffect::Kx>("kx"), Attr<&TCT_TransformEffect::Ky>("ky"),
        Attr<&TCT_TransformEffect::Tx>("tx"), Attr<&TCT_TransformEffect::Ty>("ty"),
    };
};

/// Any number of effects, by kind.
struct TEG_Effect {
    TXpgList<TCT_EffectContainer> ContXpgList;
    TXpgList<TCT_EffectReference> EffectXpgList;
    TXpgList<TCT_AlphaBiLevelEffect> AlphaBiLevelXpgList;
    TXpgList<TCT_AlphaCeilingEffect> AlphaCeilingXpgList;
    TXpgList<TCT_AlphaFloorEffect> AlphaFloorXpgList;
    TXpgList<TCT_AlphaInverseEffect> AlphaInvXpgList;
    TXpgList<TCT_AlphaModulateEffect> AlphaModXpgList;
    TXpgList<TCT_AlphaModulateFixedEffect> AlphaModFixXpgList;
    TXpgList<TCT_AlphaOutsetEffect> AlphaOutsetXpgList;
    TXpgList<TCT_AlphaReplaceEffect> AlphaReplXpgList;
    TXpgList<TCT_BiLevelEffect> BiLevelXpgList;
    TXpgList<TCT_BlendEffect> BlendXpgList;
    TXpgList<TCT_BlurEffect> BlurXpgList;
    TXpgList<TCT_ColorChangeEffect> ClrChangeXpgList;
    TXpgList<TCT_ColorReplaceEffect> ClrReplXpgList;
    TXpgList<TCT_DuotoneEffect> DuotoneXpgList;
    TXpgList<TCT_FillEffect> FillXpgList;
    TXpgList<TCT_FillOverlayEffect> FillOverlayXpgList;
    TXpgList<TCT_GlowEffect> GlowXpgList;
    TXpgList<TCT_GrayscaleEffect> GraysclXpgList;
    TXpgList<TCT_HSLEffect> HslXpgList;
    TXpgList<TCT_InnerShadowEffect> InnerShdwXpgList;
    TXpgList<TCT_LuminanceEffect> LumXpgList;
    TXpgList<TCT_OuterShadowEffect> OuterShdwXpgList;
    TXpgList<TCT_PresetShadowEffect> PrstShdwXpgList;
    TXpgList<TCT_ReflectionEffect> ReflectionXpgList;
    TXpgList<TCT_RelativeOffsetEffect> RelOffXpgList;
    TXpgList<TCT_SoftEdgesEffect> SoftEdgeXpgList;
    TXpgList<TCT_TintEffect> TintXpgList;
    TXpgList<TCT_TransformEffect> XfrmXpgList;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_Effect::ContXpgList>("a:cont"),
        Child<&TEG_Effect::EffectXpgList>("a:effect"),
        Child<&TEG_Effect::AlphaBiLevelXpgList>("a:alphaBiLevel"),
        Child<&TEG_Effect::AlphaCeilingXpgList>("a:alphaCeiling"),
        Child<&TEG_Effect::AlphaFloorXpgList>("a:alphaFloor"),
        Child<&TEG_Effect::AlphaInvXpgList>("a:alphaInv"),
        Child<&TEG_Effect::AlphaModXpgList>("a:alphaMod"),
        Child<&TEG_Effect::AlphaModFixXpgList>("a:alphaModFix"),
        Child<&TEG_Effect::AlphaOutsetXpgList>("a:alphaOutset"),
        Child<&TEG_Effect::AlphaReplXpgList>("a:alphaRepl"),
        Child<&TEG_Effect::BiLevelXpgList>("a:biLevel"),
        Child<&TEG_Effect::BlendXpgList>("a:blend"),
        Child<&TEG_Effect::BlurXpgList>("a:blur"),
        Child<&TEG_Effect::ClrChangeXpgList>("a:clrChange"),
        Child<&TEG_Effect::ClrReplXpgList>("a:clrRepl"),
        Child<&TEG_Effect::DuotoneXpgList>("a:duotone"),
        Child<&TEG_Effect::FillXpgList>("a:fill"),
        Child<&TEG_Effect::FillOverlayXpgList>("a:fillOverlay"),
        Child<&TEG_Effect::GlowXpgList>("a:glow"),
        Child<&TEG_Effect::GraysclXpgList>("a:grayscl"),
        Child<&TEG_Effect::HslXpgList>("a:hsl"),
        Child<&TEG_Effect::InnerShdwXpgList>("a:innerShdw"),
        Child<&TEG_Effect::LumXpgList>("a:lum"),
        Child<&TEG_Effect::OuterShdwXpgList>("a:outerShdw"),
        Child<&TEG_Effect::PrstShdwXpgList>("a:prstShdw"),
        Child<&TEG_Effect::ReflectionXpgList>("a:reflection"),
        Child<&TEG_Effect::RelOffXpgList>("a:relOff"),
        Child<&TEG_Effect::SoftEdgeXpgList>("a:softEdge"),
        Child<&TEG_Effect::TintXpgList>("a:tint"),
        Child<&TEG_Effect::XfrmXpgList>("a:xfrm"),
    };
};

/// A node of a tree of effects.
struct TCT_EffectContainer {
    TST_EffectContainerType Type = TST_EffectContainerType::stectSib;
    QString Name;
    TEG_Effect Effect;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_EffectContainer::Type>("type"),
        Attr<&TCT_EffectContainer::Name>("name"),
        Group<&TCT_EffectContainer::Effect>(),
    };
};

/// The usual effects, each at most once.
struct TCT_EffectList {
    TXpgChild<TCT_BlurEffect> Blur;
    TXpgChild<TCT_FillOverlayEffect> FillOverlay;
    TXpgChild<TCT_GlowEffect> Glow;
    TXpgChild<TCT_InnerShadowEffect> InnerShdw;
    TXpgChild<TCT_OuterShadowEffect> OuterShdw;
    TXpgChild<TCT_PresetShadowEffect> PrstShdw;
    TXpgChild<TCT_ReflectionEffect> Reflection;
    TXpgChild<TCT_SoftEdgesEffect> SoftEdge;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_EffectList::Blur>("a:blur"),
        Child<&TCT_EffectList::FillOverlay>("a:fillOverlay"),
        Child<&TCT_EffectList::Glow>("a:glow"),
        Child<&TCT_EffectList::InnerShdw>("a:innerShdw"),
        Child<&TCT_EffectList::OuterShdw>("a:outerShdw"),
        Child<&TCT_EffectList::PrstShdw>("a:prstShdw"),
        Child<&TCT_EffectList::Reflection>("a:reflection"),
        Child<&TCT_EffectList::SoftEdge>("a:softEdge"),
    };
};

/// A shape's effects, as a list or as a tree.
struct TEG_EffectProperties {
    TXpgChild<TCT_EffectList> EffectLst;
    TXpgChild<TCT_EffectContainer> EffectDag;

    static constexpr TXpgField Fields[] = {Child<&TEG_EffectProperties::EffectLst>("a:effectLst"),
                                           Child<&TEG_EffectProperties::EffectDag>("a:effectDag")};
};

} // namespace Dml
