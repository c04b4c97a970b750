#pragma once

#include "spreadsheet/model/styles/StyleRecords.h"
#include "spreadsheet/ooxml/sml/Colors.h"

inline TXpgLiterals XpgLiteralsOf(TXc12FillPattern) {
    return {"none",     "solid",     "mediumGray",   "darkGray",    "lightGray",       "darkHorizontal", "darkVertical",
            "darkDown", "darkUp",    "darkGrid",     "darkTrellis", "lightHorizontal", "lightVertical",  "lightDown",
            "lightUp",  "lightGrid", "lightTrellis", "gray125",     "gray0625"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12GradientFillType) {
    return {"linear", "path"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12CellBorderStyle) {
    return {
        "none",         "thin",    "medium",        "dashed",     "dotted",           "thick",       "double", "hair",
        "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"};
}

namespace Sml {

/// A plain or hatched background.
struct TCT_PatternFill : TXc12Fill {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_PatternFill::PatternType>("patternType"),
        Child<&TCT_PatternFill::FgColor, TCT_Color>("fgColor"),
        Child<&TCT_PatternFill::BgColor, TCT_Color>("bgColor"),
    };
};

/// The colour at one position of a gradient.
struct TCT_GradientStop : TXc12GradientStop {
    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_GradientStop::Position>("position"),
                                           Child<&TCT_GradientStop::Color, TCT_Color>("color")};
};

/// A background that blends colours.
struct TCT_GradientFill : TXc12GradientFill {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_GradientFill::GradientType>("type"),
        Attr<&TCT_GradientFill::Degree>("degree"),
        Attr<&TCT_GradientFill::Left>("left"),
        Attr<&TCT_GradientFill::Right>("right"),
        Attr<&TCT_GradientFill::Top>("top"),
        Attr<&TCT_GradientFill::Bottom>("bottom"),
        Child<&TCT_GradientFill::Stops, TCT_GradientStop>("stop"),
    };
};

/// A background of either kind.
struct TCT_Fill {
    std::optional<TXc12Fill> PatternFill;
    std::optional<TXc12GradientFill> GradientFill;

    TXc12Fill Result() const { return PatternFill.value_or(TXc12Fill{.GradientFill = GradientFill}); }
    static TCT_Fill From(const TXc12Fill& fill) {
        return fill.GradientFill ? TCT_Fill{{}, fill.GradientFill} : TCT_Fill{fill, {}};
    }

    static constexpr TXpgField Fields[] = {Child<&TCT_Fill::PatternFill, TCT_PatternFill>("patternFill"),
                                           Child<&TCT_Fill::GradientFill, TCT_GradientFill>("gradientFill")};
};

/// One line of a border.
struct TCT_BorderPr : TXc12BorderPr {
    static constexpr TXpgField Fields[] = {Attr<&TCT_BorderPr::Style>("style"),
                                           Child<&TCT_BorderPr::Color, TCT_Color>("color")};
};

/// The lines of a cell. Strict files call the left and right ones "start" and "end".
struct TCT_Border : TXc12Border {
    bool DiagonalUp = false;
    bool DiagonalDown = false;
    bool Outline = true;

    TXc12Border Result();
    static TCT_Border From(const TXc12Border& border);

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Border::DiagonalUp>("diagonalUp"),
        Attr<&TCT_Border::DiagonalDown>("diagonalDown"),
        Attr<&TCT_Border::Outline>("outline"),
        Child<&TCT_Border::Left, TCT_BorderPr>("left"),
        Child<&TCT_Border::Left, TCT_BorderPr>("start"),
        Child<&TCT_Border::Right, TCT_BorderPr>("right"),
        Child<&TCT_Border::Right, TCT_BorderPr>("end"),
        Child<&TCT_Border::Top, TCT_BorderPr>("top"),
        Child<&TCT_Border::Bottom, TCT_BorderPr>("bottom"),
        Child<&TCT_Border::Diagonal, TCT_BorderPr>("diagonal"),
        Child<&TCT_Border::Vertical, TCT_BorderPr>("vertical"),
        Child<&TCT_Border::Horizontal, TCT_BorderPr>("horizontal"),
    };
};

} // namespace Sml
