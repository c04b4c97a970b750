#include "spreadsheet/ooxml/sml/Stylesheet.h"

namespace Sml {

TXc12Color TCT_Color::Result() const {
    TXc12Color color;
    if (Auto)
        return color;
    if (Theme && *Theme >= 0)
        color = {exctTheme, uint32_t(*Theme)};
    else if (Indexed)
        color = IndexColorToXc12Color(*Indexed);
    else if (Rgb)
        color = MakeXc12RGBColor(*Rgb);
    color.Tint = std::clamp(Tint, -1.0, 1.0);
    return color;
}

TXc12FontStyles TCT_Font::StylesSetTo(bool value) const {
    const std::pair<TXc12FontStyle, std::optional<bool>> given[] = {
        {xfsBold, B},        {xfsItalic, I},          {xfsStrikeOut, Strike}, {xfsOutline, Outline},
        {xfsShadow, Shadow}, {xfsCondense, Condense}, {xfsExtend, Extend}};
    TXc12FontStyles styles;
    for (const auto& [style, setting] : given)
        styles.Set(style, setting == value);
    return styles;
}

TXc12Font TCT_Font::Result() const {
    constexpr double LargestSize = 409;
    TXc12Font font = *this;
    font.Style = StylesSetTo(true);
    font.Size = std::clamp(Size, 0.0, LargestSize);
    return font;
}

TXc12Border TCT_Border::Result() {
    Options.Set(ecboDiagonalUp, DiagonalUp);
    Options.Set(ecboDiagonalDown, DiagonalDown);
    Options.Set(ecboOutline, Outline);
    return *this;
}

TXc12CellAlignment TCT_CellAlignment::Result() {
    Options.Set(foWrapText, WrapText);
    Options.Set(foShrinkToFit, ShrinkToFit);
    Options.Set(foJustifyLastLine, JustifyLastLine);
    Indent = std::clamp(Indent, 0, int(UINT8_MAX));
    return *this;
}

TXc12CellProtections TCT_CellProtection::Result() const {
    TXc12CellProtections protections;
    protections.Set(cpLocked, Locked);
    protections.Set(cpHidden, Hidden);
    return protections;
}

TXc12XF TCT_Xf::Result() {
    Apply.Set(eafNumberFormat, ApplyNumberFormat);
    Apply.Set(eafFont, ApplyFont);
    Apply.Set(eafFill, ApplyFill);
    Apply.Set(eafBorder, ApplyBorder);
    Apply.Set(eafAlignment, ApplyAlignment);
    Apply.Set(eafProtection, ApplyProtection);
    return *this;
}

TXc12DXF TCT_Dxf::Result() {
    if (FontChanges) {
        Font = FontChanges->Result();
        FontStylesOff = FontChanges->StylesSetTo(false);
    }
    if (NumberFormat)
        NumFmt = NumberFormat->FormatCode;
    return *this;
}

} // namespace Sml
