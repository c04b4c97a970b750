#pragma once

#include "spreadsheet/ooxml/binding/XpgFields.h"

namespace Dml {

XPG_ENUM(TST_SchemeColorVal, stscvBg1, stscvTx1, stscvBg2, stscvTx2, stscvAccent1, stscvAccent2, stscvAccent3,
         stscvAccent4, stscvAccent5, stscvAccent6, stscvHlink, stscvFolHlink, stscvPhClr, stscvDk1, stscvLt1, stscvDk2,
         stscvLt2)
XPG_ENUM(TST_SystemColorVal, stscvScrollBar, stscvBackground, stscvActiveCaption, stscvInactiveCaption, stscvMenu,
         stscvWindow, stscvWindowFrame, stscvMenuText, stscvWindowText, stscvCaptionText, stscvActiveBorder,
         stscvInactiveBorder, stscvAppWorkspace, stscvHighlight, stscvHighlightText, stscvBtnFace, stscvBtnShadow,
         stscvGrayText, stscvBtnText, stscvInactiveCaptionText, stscvBtnHighlight, stscv3dDkShadow, stscv3dLight,
         stscvInfoText, stscvInfoBk, stscvHotLight, stscvGradientActiveCaption, stscvGradientInactiveCaption,
         stscvMenuHighlight, stscvMenuBar)
XPG_ENUM(TST_PresetColorVal, stpcvAliceBlue, stpcvAntiqueWhite, stpcvAqua, stpcvAquamarine, stpcvAzure, stpcvBeige,
         stpcvBisque, stpcvBlack, stpcvBlanchedAlmond, stpcvBlue, stpcvBlueViolet, stpcvBrown, stpcvBurlyWood,
         stpcvCadetBlue, stpcvChartreuse, stpcvChocolate, stpcvCoral, stpcvCornflowerBlue, stpcvCornsilk, stpcvCrimson,
         stpcvCyan, stpcvDkBlue, stpcvDkCyan, stpcvDkGoldenrod, stpcvDkGray, stpcvDkGreen, stpcvDkKhaki, stpcvDkMagenta,
         stpcvDkOliveGreen, stpcvDkOrange, stpcvDkOrchid, stpcvDkRed, stpcvDkSalmon, stpcvDkSeaGreen, stpcvDkSlateBlue,
         stpcvDkSlateGray, stpcvDkTurquoise, stpcvDkViolet, stpcvDeepPink, stpcvDeepSkyBlue, stpcvDimGray,
         stpcvDodgerBlue, stpcvFirebrick, stpcvFloralWhite, stpcvForestGreen, stpcvFuchsia, stpcvGainsboro,
         stpcvGhostWhite, stpcvGold, stpcvGoldenrod, stpcvGray, stpcvGreen, stpcvGreenYellow, stpcvHoneydew,
         stpcvHotPink, stpcvIndianRed, stpcvIndigo, stpcvIvory, stpcvKhaki, stpcvLavender, stpcvLavenderBlush,
         stpcvLawnGreen, stpcvLemonChiffon, stpcvLtBlue, stpcvLtCoral, stpcvLtCyan, stpcvLtGoldenrodYellow, stpcvLtGray,
         stpcvLtGreen, stpcvLtPink, stpcvLtSalmon, stpcvLtSeaGreen, stpcvLtSkyBlue, stpcvLtSlateGray, stpcvLtSteelBlue,
         stpcvLtYellow, stpcvLime, stpcvLimeGreen, stpcvLinen, stpcvMagenta, stpcvMaroon, stpcvMedAquamarine,
         stpcvMedBlue, stpcvMedOrchid, stpcvMedPurple, stpcvMedSeaGreen, stpcvMedSlateBlue, stpcvMedSpringGreen,
         stpcvMedTurquoise, stpcvMedVioletRed, stpcvMidnightBlue, stpcvMintCream, stpcvMistyRose, stpcvMoccasin,
         stpcvNavajoWhite, stpcvNavy, stpcvOldLace, stpcvOlive, stpcvOliveDrab, stpcvOrange, stpcvOrangeRed,
         stpcvOrchid, stpcvPaleGoldenrod, stpcvPaleGreen, stpcvPaleTurquoise, stpcvPaleVioletRed, stpcvPapayaWhip,
         stpcvPeachPuff, stpcvPeru, stpcvPink, stpcvPlum, stpcvPowderBlue, stpcvPurple, stpcvRed, stpcvRosyBrown,
         stpcvRoyalBlue, stpcvSaddleBrown, stpcvSalmon, stpcvSandyBrown, stpcvSeaGreen, stpcvSeaShell, stpcvSienna,
         stpcvSilver, stpcvSkyBlue, stpcvSlateBlue, stpcvSlateGray, stpcvSnow, stpcvSpringGreen, stpcvSteelBlue,
         stpcvTan, stpcvTeal, stpcvThistle, stpcvTomato, stpcvTurquoise, stpcvViolet, stpcvWheat, stpcvWhite,
         stpcvWhiteSmoke, stpcvYellow, stpcvYellowGreen)
XPG_ENUM(TST_ColorSchemeIndex, stcsiDk1, stcsiLt1, stcsiDk2, stcsiLt2, stcsiAccent1, stcsiAccent2, stcsiAccent3,
         stcsiAccent4, stcsiAccent5, stcsiAccent6, stcsiHlink, stcsiFolHlink)

/// The changes applied to a colour, in order: "alpha", "lumMod", "tint" and the like, each with a value.
struct TEG_ColorTransform {
    TXpgList<TXPGAnyElement> Items;

    /// The value of the first transform of that name.
    std::optional<double> GetAsDouble(QStringView name) const;
    int GetAsInteger(QStringView name) const { return int(GetAsDouble(name).value_or(0)); }

    /// Replaces the first transform of that name, or appends one.
    void SetAsInteger(QStringView name, int value);
    void SetAsDouble(QStringView name, double value);

    static constexpr TXpgField Fields[] = {AnyChild<&TEG_ColorTransform::Items>()};
};

/// Red, green and blue in thousandths of a percent.
struct TCT_ScRgbColor {
    int R = 0;
    int G = 0;
    int B = 0;
    TEG_ColorTransform ColorTransform;

    /// As 0xRRGGBB.
    uint32_t RGB() const;
    void SetRGB(uint32_t rgb);

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_ScRgbColor::R>("r"),
        RequiredAttr<&TCT_ScRgbColor::G>("g"),
        RequiredAttr<&TCT_ScRgbColor::B>("b"),
        Group<&TCT_ScRgbColor::ColorTransform>(),
    };
};

/// A colour as 0xRRGGBB.
struct TCT_SRgbColor {
    TXpgHex Val;
    TEG_ColorTransform ColorTransform;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_SRgbColor::Val>("val"),
                                           Group<&TCT_SRgbColor::ColorTransform>()};
};

/// Hue in 60,000ths of a degree; saturation and luminance in thousandths of a percent.
struct TCT_HslColor {
    int Hue = 0;
    int Sat = 0;
    int Lum = 0;
    TEG_ColorTransform ColorTransform;

    /// As 0xHHSSLL, each scaled to a byte.
    uint32_t HSL() const;
    void SetHSL(uint32_t hsl);

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_HslColor::Hue>("hue"),
        RequiredAttr<&TCT_HslColor::Sat>("sat"),
        RequiredAttr<&TCT_HslColor::Lum>("lum"),
        Group<&TCT_HslColor::ColorTransform>(),
    };
};

/// A colour of the desktop, with the value that it had where the file was written.
struct TCT_SystemColor {
    std::optional<TST_SystemColorVal> Val;
    std::optional<TXpgHex> LastClr;
    TEG_ColorTransform ColorTransform;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_SystemColor::Val>("val"),
        Attr<&TCT_SystemColor::LastClr>("lastClr"),
        Group<&TCT_SystemColor::ColorTransform>(),
    };
};

/// A colour of the theme.
struct TCT_SchemeColor {
    std::optional<TST_SchemeColorVal> Val;
    TEG_ColorTransform ColorTransform;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_SchemeColor::Val>("val"),
                                           Group<&TCT_SchemeColor::ColorTransform>()};
};

/// A colour by its name.
struct TCT_PresetColor {
    std::optional<TST_PresetColorVal> Val;
    TEG_ColorTransform ColorTransform;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_PresetColor::Val>("val"),
                                           Group<&TCT_PresetColor::ColorTransform>()};
};

/// A colour in one of the six models.
struct TEG_ColorChoice {
    TXpgChild<TCT_ScRgbColor> ScrgbClr;
    TXpgChild<TCT_SRgbColor> SrgbClr;
    TXpgChild<TCT_HslColor> HslClr;
    TXpgChild<TCT_SystemColor> SysClr;
    TXpgChild<TCT_SchemeColor> SchemeClr;
    TXpgChild<TCT_PresetColor> PrstClr;

    bool IsEmpty() const { return !(ScrgbClr || SrgbClr || HslClr || SysClr || SchemeClr || PrstClr); }

    static constexpr TXpgField Fields[] = {
        Child<&TEG_ColorChoice::ScrgbClr>("a:scrgbClr"),   Child<&TEG_ColorChoice::SrgbClr>("a:srgbClr"),
        Child<&TEG_ColorChoice::HslClr>("a:hslClr"),       Child<&TEG_ColorChoice::SysClr>("a:sysClr"),
        Child<&TEG_ColorChoice::SchemeClr>("a:schemeClr"), Child<&TEG_ColorChoice::PrstClr>("a:prstClr"),
    };
};

/// An element that holds one colour.
struct TCT_Color {
    TEG_ColorChoice ColorChoice;

    static constexpr TXpgField Fields[] = {Group<&TCT_Color::ColorChoice>()};
};

} // namespace Dml
