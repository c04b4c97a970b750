#pragma once

#include "spreadsheet/drawingml/main/TextCharacters.h"

namespace Dml {

XPG_ENUM(TST_TextAutonumberScheme, sttasAlphaLcParenBoth, sttasAlphaUcParenBoth, sttasAlphaLcParenR, sttasAlphaUcParenR,
         sttasAlphaLcPeriod, sttasAlphaUcPeriod, sttasArabicParenBoth, sttasArabicParenR, sttasArabicPeriod,
         sttasArabicPlain, sttasRomanLcParenBoth, sttasRomanUcParenBoth, sttasRomanLcParenR, sttasRomanUcParenR,
         sttasRomanLcPeriod, sttasRomanUcPeriod, sttasCircleNumDbPlain, sttasCircleNumWdBlackPlain,
         sttasCircleNumWdWhitePlain, sttasArabicDbPeriod, sttasArabicDbPlain, sttasEa1ChsPeriod, sttasEa1ChsPlain,
         sttasEa1ChtPeriod, sttasEa1ChtPlain, sttasEa1JpnChsDbPeriod, sttasEa1JpnKorPlain, sttasEa1JpnKorPeriod,
         sttasArabic1Minus, sttasArabic2Minus, sttasHebrew2Minus, sttasThaiAlphaPeriod, sttasThaiAlphaParenR,
         sttasThaiAlphaParenBoth, sttasThaiNumPeriod, sttasThaiNumParenR, sttasThaiNumParenBoth, sttasHindiAlphaPeriod,
         sttasHindiNumPeriod, sttasHindiNumParenR, sttasHindiAlpha1Period)
XPG_ENUM(TST_TextTabAlignType, stttatL, stttatCtr, stttatR, stttatDec)

using TCT_TextSpacingPercent = TXpgVal<int>;
using TCT_TextSpacingPoint = TXpgVal<int>;
using TCT_TextBulletColorFollowText = TXpgEmpty;
using TCT_TextBulletSizeFollowText = TXpgEmpty;
using TCT_TextBulletSizePercent = TXpgVal<std::optional<int>>;
using TCT_TextBulletSizePoint = TXpgVal<std::optional<int>>;
using TCT_TextBulletTypefaceFollowText = TXpgEmpty;
using TCT_TextNoBullet = TXpgEmpty;

/// A distance, relative to the text's size or in hundredths of a point.
struct TCT_TextSpacing {
    TXpgChild<TCT_TextSpacingPercent> SpcPct;
    TXpgChild<TCT_TextSpacingPoint> SpcPts;

    static constexpr TXpgField Fields[] = {Child<&TCT_TextSpacing::SpcPct>("a:spcPct"),
                                           Child<&TCT_TextSpacing::SpcPts>("a:spcPts")};
};

/// The colour of a bullet.
struct TEG_TextBulletColor {
    TXpgChild<TCT_TextBulletColorFollowText> BuClrTx;
    TXpgChild<TCT_Color> BuClr;

    static constexpr TXpgField Fields[] = {Child<&TEG_TextBulletColor::BuClrTx>("a:buClrTx"),
                                           Child<&TEG_TextBulletColor::BuClr>("a:buClr")};
};

/// The size of a bullet.
struct TEG_TextBulletSize {
    TXpgChild<TCT_TextBulletSizeFollowText> BuSzTx;
    TXpgChild<TCT_TextBulletSizePercent> BuSzPct;
    TXpgChild<TCT_TextBulletSizePoint> BuSzPts;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_TextBulletSize::BuSzTx>("a:buSzTx"),
        Child<&TEG_TextBulletSize::BuSzPct>("a:buSzPct"),
        Child<&TEG_TextBulletSize::BuSzPts>("a:buSzPts"),
    };
};

/// The typeface of a bullet.
struct TEG_TextBulletTypeface {
    TXpgChild<TCT_TextBulletTypefaceFollowText> BuFontTx;
    TXpgChild<TCT_TextFont> BuFont;

    static constexpr TXpgField Fields[] = {Child<&TEG_TextBulletTypeface::BuFontTx>("a:buFontTx"),
                                           Child<&TEG_TextBulletTypeface::BuFont>("a:buFont")};
};

/// A running number before a paragraph.
struct TCT_TextAutonumberBullet {
    std::optional<TST_TextAutonumberScheme> Type;
    int StartAt = 1;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_TextAutonumberBullet::Type>("type"),
                                           Attr<&TCT_TextAutonumberBullet::StartAt>("startAt")};
};

/// A character before a paragraph.
struct TCT_TextCharBullet {
    QString Char;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_TextCharBullet::Char>("char")};
};

/// A picture before a paragraph.
struct TCT_TextBlipBullet {
    TXpgChild<TCT_Blip> Blip;

    static constexpr TXpgField Fields[] = {Child<&TCT_TextBlipBullet::Blip>("a:blip")};
};

/// What stands before a paragraph.
struct TEG_TextBullet {
    TXpgChild<TCT_TextNoBullet> BuNone;
    TXpgChild<TCT_TextAutonumberBullet> BuAutoNum;
    TXpgChild<TCT_TextCharBullet> BuChar;
    TXpgChild<TCT_TextBlipBullet> BuBlip;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_TextBullet::BuNone>("a:buNone"),
        Child<&TEG_TextBullet::BuAutoNum>("a:buAutoNum"),
        Child<&TEG_TextBullet::BuChar>("a:buChar"),
        Child<&TEG_TextBullet::BuBlip>("a:buBlip"),
    };
};

/// A tab position in EMU.
struct TCT_TextTabStop {
    std::optional<int> Pos;
    std::optional<TST_TextTabAlignType> Algn;

    static constexpr TXpgField Fields[] = {Attr<&TCT_TextTabStop::Pos>("pos"), Attr<&TCT_TextTabStop::Algn>("algn")};
};

/// The tab stops of a paragraph.
struct TCT_TextTabStopList {
    TXpgList<TCT_TextTabStop> TabXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_TextTabStopList::TabXpgList>("a:tab")};
};

} // namespace Dml
