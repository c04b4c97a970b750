#pragma once

#include "spreadsheet/drawingml/main/Geometry.h"
#include "spreadsheet/drawingml/main/Scene3D.h"
#include "spreadsheet/drawingml/main/TextBullets.h"

namespace Dml {

XPG_ENUM(TST_TextAlignType, sttatL, sttatCtr, sttatR, sttatJust, sttatJustLow, sttatDist, sttatThaiDist)
XPG_ENUM(TST_TextFontAlignType, sttfatAuto, sttfatT, sttfatCtr, sttfatBase, sttfatB)
XPG_ENUM(TST_TextAnchoringType, sttatT, sttatCtr, sttatB, sttatJust, sttatDist)
XPG_ENUM(TST_TextVerticalType, sttvtHorz, sttvtVert, sttvtVert270, sttvtWordArtVert, sttvtEaVert, sttvtMongolianVert,
         sttvtWordArtVertRtl)
XPG_ENUM(TST_TextWrappingType, sttwtNone, sttwtSquare)
XPG_ENUM(TST_TextHorzOverflowType, stthotOverflow, stthotClip)
XPG_ENUM(TST_TextVertOverflowType, sttvotOverflow, sttvotEllipsis, sttvotClip)

using TCT_TextNoAutofit = TXpgEmpty;
using TCT_TextShapeAutofit = TXpgEmpty;

/// The format of a paragraph. Lengths are in EMU.
struct TCT_TextParagraphProperties {
    std::optional<int> MarL;
    std::optional<int> MarR;
    std::optional<int> Lvl;
    std::optional<int> Indent;
    std::optional<TST_TextAlignType> Algn;
    std::optional<int> DefTabSz;
    std::optional<bool> Rtl;
    std::optional<bool> EaLnBrk;
    std::optional<TST_TextFontAlignType> FontAlgn;
    std::optional<bool> LatinLnBrk;
    std::optional<bool> HangingPunct;
    TXpgChild<TCT_TextSpacing> LnSpc;
    TXpgChild<TCT_TextSpacing> SpcBef;
    TXpgChild<TCT_TextSpacing> SpcAft;
    TEG_TextBulletColor TextBulletColor;
    TEG_TextBulletSize TextBulletSize;
    TEG_TextBulletTypeface TextBulletTypeface;
    TEG_TextBullet TextBullet;
    TXpgChild<TCT_TextTabStopList> TabLst;
    TXpgChild<TCT_TextCharacterProperties> DefRPr;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_TextParagraphProperties::MarL>("marL"),
        Attr<&TCT_TextParagraphProperties::MarR>("marR"),
        Attr<&TCT_TextParagraphProperties::Lvl>("lvl"),
        Attr<&TCT_TextParagraphProperties::Indent>("indent"),
        Attr<&TCT_TextParagraphProperties::Algn>("algn"),
        Attr<&TCT_TextParagraphProperties::DefTabSz>("defTabSz"),
        Attr<&TCT_TextParagraphProperties::Rtl>("rtl"),
        Attr<&TCT_TextParagraphProperties::EaLnBrk>("eaLnBrk"),
        Attr<&TCT_TextParagraphProperties::FontAlgn>("fontAlgn"),
        Attr<&TCT_TextParagraphProperties::LatinLnBrk>("latinLnBrk"),
        Attr<&TCT_TextParagraphProperties::HangingPunct>("hangingPunct"),
        Child<&TCT_TextParagraphProperties::LnSpc>("a:lnSpc"),
        Child<&TCT_TextParagraphProperties::SpcBef>("a:spcBef"),
        Child<&TCT_TextParagraphProperties::SpcAft>("a:spcAft"),
        Group<&TCT_TextParagraphProperties::TextBulletColor>(),
        Group<&TCT_TextParagraphProperties::TextBulletSize>(),
        Group<&TCT_TextParagraphProperties::TextBulletTypeface>(),
        Group<&TCT_TextParagraphProperties::TextBullet>(),
        Child<&TCT_TextParagraphProperties::TabLst>("a:tabLst"),
        Child<&TCT_TextParagraphProperties::DefRPr>("a:defRPr"),
        Child<&TCT_TextParagraphProperties::ExtLst>("a:extLst"),
    };
};

/// The paragraph formats of the outline levels.
struct TCT_TextListStyle {
    TXpgChild<TCT_TextParagraphProperties> DefPPr;
    TXpgChild<TCT_TextParagraphProperties> Lvl1pPr;
    TXpgChild<TCT_TextParagraphProperties> Lvl2pPr;
    TXpgChild<TCT_TextParagraphProperties> Lvl3pPr;
    TXpgChild<TCT_TextParagraphProperties> Lvl4pPr;
    TXpgChild<TCT_TextParagraphProperties> Lvl5pPr;
    TXpgChild<TCT_TextParagraphProperties> Lvl6pPr;
    TXpgChild<TCT_TextParagraphProperties> Lvl7pPr;
    TXpgChild<TCT_TextParagraphProperties> Lvl8pPr;
    TXpgChild<TCT_TextParagraphProperties> Lvl9pPr;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_TextListStyle::DefPPr>("a:defPPr"),   Child<&TCT_TextListStyle::Lvl1pPr>("a:lvl1pPr"),
        Child<&TCT_TextListStyle::Lvl2pPr>("a:lvl2pPr"), Child<&TCT_TextListStyle::Lvl3pPr>("a:lvl3pPr"),
        Child<&TCT_TextListStyle::Lvl4pPr>("a:lvl4pPr"), Child<&TCT_TextListStyle::Lvl5pPr>("a:lvl5pPr"),
        Child<&TCT_TextListStyle::Lvl6pPr>("a:lvl6pPr"), Child<&TCT_TextListStyle::Lvl7pPr>("a:lvl7pPr"),
        Child<&TCT_TextListStyle::Lvl8pPr>("a:lvl8pPr"), Child<&TCT_TextListStyle::Lvl9pPr>("a:lvl9pPr"),
        Child<&TCT_TextListStyle::ExtLst>("a:extLst"),
    };
};

/// How far text was shrunk to fit its shape.
struct TCT_TextNormalAutofit {
    int FontScale = 100000;
    int LnSpcReduction = 0;

    static constexpr TXpgField Fields[] = {Attr<&TCT_TextNormalAutofit::FontScale>("fontScale"),
                                           Attr<&TCT_TextNormalAutofit::LnSpcReduction>("lnSpcReduction")};
};

/// Whether the text adapts to the shape, or the shape to the text.
struct TEG_TextAutofit {
    TXpgChild<TCT_TextNoAutofit> NoAutofit;
    TXpgChild<TCT_TextNormalAutofit> NormAutofit;
    TXpgChild<TCT_TextShapeAutofit> SpAutoFit;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_TextAutofit::NoAutofit>("a:noAutofit"),
        Child<&TEG_TextAutofit::NormAutofit>("a:normAutofit"),
        Child<&TEG_TextAutofit::SpAutoFit>("a:spAutoFit"),
    };
};

/// How text lies in its shape. Lengths are in EMU.
struct TCT_TextBodyProperties {
    std::optional<int> Rot;
    std::optional<bool> SpcFirstLastPara;
    std::optional<TST_TextVertOverflowType> VertOverflow;
    std::optional<TST_TextHorzOverflowType> HorzOverflow;
    std::optional<TST_TextVerticalType> Vert;
    std::optional<TST_TextWrappingType> Wrap;
    std::optional<int> LIns;
    std::optional<int> TIns;
    std::optional<int> RIns;
    std::optional<int> BIns;
    std::optional<int> NumCol;
    std::optional<int> SpcCol;
    std::optional<bool> RtlCol;
    std::optional<bool> FromWordArt;
    std::optional<TST_TextAnchoringType> Anchor;
    std::optional<bool> AnchorCtr;
    std::optional<bool> ForceAA;
    bool Upright = false;
    std::optional<bool> CompatLnSpc;
    TXpgChild<TCT_PresetTextShape> PrstTxWarp;
    TEG_TextAutofit EG_TextAutofit;
    TXpgChild<TCT_Scene3D> Scene3d;
    TEG_Text3D Text3D;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_TextBodyProperties::Rot>("rot"),
        Attr<&TCT_TextBodyProperties::SpcFirstLastPara>("spcFirstLastPara"),
        Attr<&TCT_TextBodyProperties::VertOverflow>("vertOverflow"),
        Attr<&TCT_TextBodyProperties::HorzOverflow>("horzOverflow"),
        Attr<&TCT_TextBodyProperties::Vert>("vert"),
        Attr<&TCT_TextBodyProperties::Wrap>("wrap"),
        Attr<&TCT_TextBodyProperties::LIns>("lIns"),
        Attr<&TCT_TextBodyProperties::TIns>("tIns"),
        Attr<&TCT_TextBodyProperties::RIns>("rIns"),
        Attr<&TCT_TextBodyProperties::BIns>("bIns"),
        Attr<&TCT_TextBodyProperties::NumCol>("numCol"),
        Attr<&TCT_TextBodyProperties::SpcCol>("spcCol"),
        Attr<&TCT_TextBodyProperties::RtlCol>("rtlCol"),
        Attr<&TCT_TextBodyProperties::FromWordArt>("fromWordArt"),
        Attr<&TCT_TextBodyProperties::Anchor>("anchor"),
        Attr<&TCT_TextBodyProperties::AnchorCtr>("anchorCtr"),
        Attr<&TCT_TextBodyProperties::ForceAA>("forceAA"),
        Attr<&TCT_TextBodyProperties::Upright>("upright"),
        Attr<&TCT_TextBodyProperties::CompatLnSpc>("compatLnSpc"),
        Child<&TCT_TextBodyProperties::PrstTxWarp>("a:prstTxWarp"),
        Group<&TCT_TextBodyProperties::EG_TextAutofit>(),
        Child<&TCT_TextBodyProperties::Scene3d>("a:scene3d"),
        Group<&TCT_TextBodyProperties::Text3D>(),
        Child<&TCT_TextBodyProperties::ExtLst>("a:extLst"),
    };
};

} // namespace Dml
