#pragma once

#include "spreadsheet/drawingml/main/Effects.h"
#include "spreadsheet/drawingml/main/Lines.h"

namespace Dml {

XPG_ENUM(TST_TextCapsType, sttctNone, sttctSmall, sttctAll)
XPG_ENUM(TST_TextStrikeType, sttstNoStrike, sttstSngStrike, sttstDblStrike)
XPG_ENUM(TST_TextUnderlineType, sttutNone, sttutWords, sttutSng, sttutDbl, sttutHeavy, sttutDotted, sttutDottedHeavy,
         sttutDash, sttutDashHeavy, sttutDashLong, sttutDashLongHeavy, sttutDotDash, sttutDotDashHeavy, sttutDotDotDash,
         sttutDotDotDashHeavy, sttutWavy, sttutWavyHeavy, sttutWavyDbl)

using TCT_TextUnderlineLineFollowText = TXpgEmpty;
using TCT_TextUnderlineFillFollowText = TXpgEmpty;
using TCT_TextUnderlineFillGroupWrapper = TCT_FillEffect;

/// A typeface, with hints for finding a substitute.
struct TCT_TextFont {
    QString Typeface;
    QString Panose;
    int PitchFamily = 0;
    int Charset = 1;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_TextFont::Typeface>("typeface"),
        Attr<&TCT_TextFont::Panose>("panose"),
        Attr<&TCT_TextFont::PitchFamily>("pitchFamily"),
        Attr<&TCT_TextFont::Charset>("charset"),
    };
};

/// The stroke of an underline.
struct TEG_TextUnderlineLine {
    TXpgChild<TCT_TextUnderlineLineFollowText> ULnTx;
    TXpgChild<TCT_LineProperties> ULn;

    static constexpr TXpgField Fields[] = {Child<&TEG_TextUnderlineLine::ULnTx>("a:uLnTx"),
                                           Child<&TEG_TextUnderlineLine::ULn>("a:uLn")};
};

/// The fill of an underline.
struct TEG_TextUnderlineFill {
    TXpgChild<TCT_TextUnderlineFillFollowText> UFillTx;
    TXpgChild<TCT_TextUnderlineFillGroupWrapper> UFill;

    static constexpr TXpgField Fields[] = {Child<&TEG_TextUnderlineFill::UFillTx>("a:uFillTx"),
                                           Child<&TEG_TextUnderlineFill::UFill>("a:uFill")};
};

/// The sound that following a link plays.
struct TCT_EmbeddedWAVAudioFile {
    QString R_Embed;
    QString Name;
    bool BuiltIn = false;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_EmbeddedWAVAudioFile::R_Embed>("r:embed"),
        Attr<&TCT_EmbeddedWAVAudioFile::Name>("name"),
        Attr<&TCT_EmbeddedWAVAudioFile::BuiltIn>("builtIn"),
    };
};

/// A link on text or on a shape.
struct TCT_Hyperlink {
    QString R_Id;
    QString InvalidUrl;
    QString Action;
    QString TgtFrame;
    QString Tooltip;
    bool History = true;
    bool HighlightClick = false;
    bool EndSnd = false;
    TXpgChild<TCT_EmbeddedWAVAudioFile> Snd;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Hyperlink::R_Id>("r:id"),
        Attr<&TCT_Hyperlink::InvalidUrl>("invalidUrl"),
        Attr<&TCT_Hyperlink::Action>("action"),
        Attr<&TCT_Hyperlink::TgtFrame>("tgtFrame"),
        Attr<&TCT_Hyperlink::Tooltip>("tooltip"),
        Attr<&TCT_Hyperlink::History>("history"),
        Attr<&TCT_Hyperlink::HighlightClick>("highlightClick"),
        Attr<&TCT_Hyperlink::EndSnd>("endSnd"),
        Child<&TCT_Hyperlink::Snd>("a:snd"),
        Child<&TCT_Hyperlink::ExtLst>("a:extLst"),
    };
};

/// The format of a run of text. Its size is in hundredths of a point.
struct TCT_TextCharacterProperties {
    std::optional<bool> Kumimoji;
    QString Lang;
    QString AltLang;
    std::optional<int> Sz;
    std::optional<bool> B;
    std::optional<bool> I;
    std::optional<TST_TextUnderlineType> U;
    std::optional<TST_TextStrikeType> Strike;
    std::optional<int> Kern;
    std::optional<TST_TextCapsType> Cap;
    std::optional<int> Spc;
    std::optional<bool> NormalizeH;
    std::optional<int> Baseline;
    std::optional<bool> NoProof;
    bool Dirty = true;
    bool Err = false;
    bool SmtClean = true;
    int SmtId = 0;
    QString Bmk;
    TXpgChild<TCT_LineProperties> Ln;
    TEG_FillProperties FillProperties;
    TEG_EffectProperties EffectProperties;
    TXpgChild<TCT_Color> Highlight;
    TEG_TextUnderlineLine TextUnderlineLine;
    TEG_TextUnderlineFill TextUnderlineFill;
    TXpgChild<TCT_TextFont> Latin;
    TXpgChild<TCT_TextFont> Ea;
    TXpgChild<TCT_TextFont> Cs;
    TXpgChild<TCT_TextFont> Sym;
    TXpgChild<TCT_Hyperlink> HlinkClick;
    TXpgChild<TCT_Hyperlink> HlinkMouseOver;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    /// Takes over size, style, spacing and the Latin typeface, but no fill.
    void AssignFont(const TCT_TextCharacterProperties& source);

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_TextCharacterProperties::Kumimoji>("kumimoji"),
        Attr<&TCT_TextCharacterProperties::Lang>("lang"),
        Attr<&TCT_TextCharacterProperties::AltLang>("altLang"),
        Attr<&TCT_TextCharacterProperties::Sz>("sz"),
        Attr<&TCT_TextCharacterProperties::B>("b"),
        Attr<&TCT_TextCharacterProperties::I>("i"),
        Attr<&TCT_TextCharacterProperties::U>("u"),
        Attr<&TCT_TextCharacterProperties::Strike>("strike"),
        Attr<&TCT_TextCharacterProperties::Kern>("kern"),
        Attr<&TCT_TextCharacterProperties::Cap>("cap"),
        Attr<&TCT_TextCharacterProperties::Spc>("spc"),
        Attr<&TCT_TextCharacterProperties::NormalizeH>("normalizeH"),
        Attr<&TCT_TextCharacterProperties::Baseline>("baseline"),
        Attr<&TCT_TextCharacterProperties::NoProof>("noProof"),
        Attr<&TCT_TextCharacterProperties::Dirty>("dirty"),
        Attr<&TCT_TextCharacterProperties::Err>("err"),
        Attr<&TCT_TextCharacterProperties::SmtClean>("smtClean"),
        Attr<&TCT_TextCharacterProperties::SmtId>("smtId"),
        Attr<&TCT_TextCharacterProperties::Bmk>("bmk"),
        Child<&TCT_TextCharacterProperties::Ln>("a:ln"),
        Group<&TCT_TextCharacterProperties::FillProperties>(),
        Group<&TCT_TextCharacterProperties::EffectProperties>(),
        Child<&TCT_TextCharacterProperties::Highlight>("a:highlight"),
        Group<&TCT_TextCharacterProperties::TextUnderlineLine>(),
        Group<&TCT_TextCharacterProperties::TextUnderlineFill>(),
        Child<&TCT_TextCharacterProperties::Latin>("a:latin"),
        Child<&TCT_TextCharacterProperties::Ea>("a:ea"),
        Child<&TCT_TextCharacterProperties::Cs>("a:cs"),
        Child<&TCT_TextCharacterProperties::Sym>("a:sym"),
        Child<&TCT_TextCharacterProperties::HlinkClick>("a:hlinkClick"),
        Child<&TCT_TextCharacterProperties::HlinkMouseOver>("a:hlinkMouseOver"),
        Child<&TCT_TextCharacterProperties::ExtLst>("a:extLst"),
    };
};

} // namespace Dml
