#pragma once

#include "spreadsheet/model/styles/StyleRecords.h"
#include "spreadsheet/ooxml/sml/Colors.h"

#include <algorithm>
#include <array>

inline TXpgLiterals XpgLiteralsOf(TXc12SubSuperscript) {
    return {"baseline", "superscript", "subscript"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12FontScheme) {
    return {"none", "major", "minor"};
}

namespace Sml {

XPG_ENUM(TST_UnderlineValues, stuvSingle, stuvDouble, stuvSingleAccounting, stuvDoubleAccounting, stuvNone)

using TCT_FontName = TXpgVal<QString>;
using TCT_IntProperty = TXpgVal<int>;
using TCT_FontSize = TXpgVal<double>;
using TCT_VerticalAlignFontProperty = TXpgVal<TXc12SubSuperscript>;
using TCT_FontScheme = TXpgVal<TXc12FontScheme>;

/// A style of a font, which a bare element switches on.
struct TCT_BooleanProperty {
    bool Val = true;

    bool Result() const { return Val; }

    static constexpr TXpgField Fields[] = {Attr<&TCT_BooleanProperty::Val, TXpgSwitch>("val")};
};

/// A font's underline, which is a single one when the element is bare.
struct TCT_UnderlineProperty : TXpgVal<TST_UnderlineValues> {
    static constexpr TXc12Underline Underlines[] = {xulSingle, xulDouble, xulSingleAccount, xulDoubleAccount, xulNone};

    TXc12Underline Result() const { return Underlines[size_t(Val)]; }
    static TCT_UnderlineProperty From(TXc12Underline underline) {
        const auto* found = std::ranges::find(Underlines, underline);
        TCT_UnderlineProperty read;
        read.Val = found == std::end(Underlines) ? TST_UnderlineValues::stuvNone
                                                 : TST_UnderlineValues(found - std::begin(Underlines));
        return read;
    }
};

/// The font of a format, or of a run of rich text, where its name is called "rFont".
struct TCT_Font : TXc12Font {
    std::optional<bool> B;
    std::optional<bool> I;
    std::optional<bool> Strike;
    std::optional<bool> Outline;
    std::optional<bool> Shadow;
    std::optional<bool> Condense;
    std::optional<bool> Extend;

    /// The styles that are expressly on, or expressly off.
    TXc12FontStyles StylesSetTo(bool value) const;
    /// Says each of these styles expressly.
    void SetStyles(TXc12FontStyles styles, bool value);
    TXc12Font Result() const;
    static TCT_Font From(const TXc12Font& font);

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Font::Name, TCT_FontName>("name"),
        Child<&TCT_Font::Name, TCT_FontName>("rFont"),
        Child<&TCT_Font::Charset, TCT_IntProperty>("charset"),
        Child<&TCT_Font::Family, TCT_IntProperty>("family"),
        Child<&TCT_Font::B, TCT_BooleanProperty>("b"),
        Child<&TCT_Font::I, TCT_BooleanProperty>("i"),
        Child<&TCT_Font::Strike, TCT_BooleanProperty>("strike"),
        Child<&TCT_Font::Outline, TCT_BooleanProperty>("outline"),
        Child<&TCT_Font::Shadow, TCT_BooleanProperty>("shadow"),
        Child<&TCT_Font::Condense, TCT_BooleanProperty>("condense"),
        Child<&TCT_Font::Extend, TCT_BooleanProperty>("extend"),
        Child<&TCT_Font::Color, TCT_Color>("color"),
        Child<&TCT_Font::Size, TCT_FontSize>("sz"),
        Child<&TCT_Font::Underline, TCT_UnderlineProperty>("u"),
        Child<&TCT_Font::SubSuperscript, TCT_VerticalAlignFontProperty>("vertAlign"),
        Child<&TCT_Font::Scheme, TCT_FontScheme>("scheme"),
    };
};

/// The font of a run of rich text: a font whose name is "rFont", which the writer therefore gives it.
struct TCT_RPrElt : TCT_Font {
    static TCT_RPrElt From(const TXc12Font& font) {
        TCT_RPrElt read;
        static_cast<TCT_Font&>(read) = TCT_Font::From(font);
        return read;
    }

    /// The rows of a format's font with the two names of the font in the other order.
    static constexpr auto Fields = [] {
        std::array<TXpgField, std::size(TCT_Font::Fields)> fields;
        std::ranges::copy(TCT_Font::Fields, fields.begin());
        std::swap(fields[0], fields[1]);
        return fields;
    }();
};

} // namespace Sml
