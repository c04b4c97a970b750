#pragma once

#include "spreadsheet/drawingml/main/Colors.h"

namespace Dml {

using TCT_AlphaCeilingEffect = TXpgEmpty;
using TCT_AlphaFloorEffect = TXpgEmpty;
using TCT_GrayscaleEffect = TXpgEmpty;
using TCT_AlphaInverseEffect = TCT_Color;
using TCT_ColorReplaceEffect = TCT_Color;

/// Everything below the threshold becomes one extreme, the rest the other.
struct TCT_BiLevelEffect {
    int Thresh = 0;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_BiLevelEffect::Thresh>("thresh")};
};

using TCT_AlphaBiLevelEffect = TCT_BiLevelEffect;

/// Scales the opacity.
struct TCT_AlphaModulateFixedEffect {
    int Amt = 100000;

    static constexpr TXpgField Fields[] = {Attr<&TCT_AlphaModulateFixedEffect::Amt>("amt")};
};

/// Sets the opacity.
struct TCT_AlphaReplaceEffect {
    int A = 0;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_AlphaReplaceEffect::A>("a")};
};

/// Blurs by a radius, perhaps beyond the object's bounds.
struct TCT_BlurEffect {
    int64_t Rad = 0;
    bool Grow = true;

    static constexpr TXpgField Fields[] = {Attr<&TCT_BlurEffect::Rad>("rad"), Attr<&TCT_BlurEffect::Grow>("grow")};
};

/// Replaces one colour by another.
struct TCT_ColorChangeEffect {
    bool UseA = true;
    TXpgChild<TCT_Color> ClrFrom;
    TXpgChild<TCT_Color> ClrTo;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_ColorChangeEffect::UseA>("useA"),
        Child<&TCT_ColorChangeEffect::ClrFrom>("a:clrFrom"),
        Child<&TCT_ColorChangeEffect::ClrTo>("a:clrTo"),
    };
};

/// Shows the picture in shades between two colours.
struct TCT_DuotoneEffect {
    TXpgList<TEG_ColorChoice> Colors;

    static constexpr TXpgField Fields[] = {Group<&TCT_DuotoneEffect::Colors>()};
};

/// Shifts hue, saturation and luminance.
struct TCT_HSLEffect {
    int Hue = 0;
    int Sat = 0;
    int Lum = 0;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_HSLEffect::Hue>("hue"),
        Attr<&TCT_HSLEffect::Sat>("sat"),
        Attr<&TCT_HSLEffect::Lum>("lum"),
    };
};

/// Changes brightness and contrast.
struct TCT_LuminanceEffect {
    int Bright = 0;
    int Contrast = 0;

    static constexpr TXpgField Fields[] = {Attr<&TCT_LuminanceEffect::Bright>("bright"),
                                           Attr<&TCT_LuminanceEffect::Contrast>("contrast")};
};

/// Shifts the colours towards a hue.
struct TCT_TintEffect {
    int Hue = 0;
    int Amt = 0;

    static constexpr TXpgField Fields[] = {Attr<&TCT_TintEffect::Hue>("hue"), Attr<&TCT_TintEffect::Amt>("amt")};
};

} // namespace Dml
