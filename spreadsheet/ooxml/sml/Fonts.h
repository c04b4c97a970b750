#pragma once

#include "spreadsheet/model/styles/StyleRecords.h"
#include "spreadsheet/ooxml/sml/Colors.h"

inline TXpgLiterals XpgLiteralsOf(TXc12Underline) {
    return {"none", "single", "double", "singleAccounting", "doubleAccounting"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12SubSuperscript) {
    return {"baseline", "superscript", "subscript"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12FontScheme) {
    return {"none", "major", "minor"};
}

namespace Sml {

/// A bare element switches its property on.
using TCT_BooleanProperty = TXpgVal<bool, true>;
using TCT_UnderlineProperty = TXpgVal<TXc12Underline, xulSingle>;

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
    TXc12Font Result() const;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Font::Name, TXpgVal<QString>>("name"),
        Child<&TCT_Font::Name, TXpgVal<QString>>("rFont"),
        Child<&TCT_Font::Charset, TXpgVal<int>>("charset"),
        Child<&TCT_Font::Family, TXpgVal<int>>("family"),
        Child<&TCT_Font::B, TCT_BooleanProperty>("b"),
        Child<&TCT_Font::I, TCT_BooleanProperty>("i"),
        Child<&TCT_Font::Strike, TCT_BooleanProperty>("strike"),
        Child<&TCT_Font::Outline, TCT_BooleanProperty>("outline"),
        Child<&TCT_Font::Shadow, TCT_BooleanProperty>("shadow"),
        Child<&TCT_Font::Condense, TCT_BooleanProperty>("condense"),
        Child<&TCT_Font::Extend, TCT_BooleanProperty>("extend"),
        Child<&TCT_Font::Color, TCT_Color>("color"),
        Child<&TCT_Font::Size, TXpgVal<double>>("sz"),
        Child<&TCT_Font::Underline, TCT_UnderlineProperty>("u"),
        Child<&TCT_Font::SubSuperscript, TXpgVal<TXc12SubSuperscript>>("vertAlign"),
        Child<&TCT_Font::Scheme, TXpgVal<TXc12FontScheme>>("scheme"),
    };
};

using TCT_RPrElt = TCT_Font;

} // namespace Sml
