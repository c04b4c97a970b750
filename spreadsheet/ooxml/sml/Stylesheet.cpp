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

TCT_Color TCT_Color::From(const TXc12Color& color) {
    TCT_Color read;
    if (color.ColorType == exctAuto)
        read.Auto = true;
    else if (color.ColorType == exctIndexed)
        read.Indexed = int(color.Value);
    else if (color.ColorType == exctRgb)
        read.Rgb = color.Value | 0xFF000000; // Opaque, as ARGB is written.
    else if (color.ColorType == exctTheme)
        read.Theme = int(color.Value);
    read.Tint = color.Tint;
    return read;
}

namespace {

// Each style and the element that says it.
const std::pair<TXc12FontStyle, std::optional<bool> TCT_Font::*> FontStyleElements[] = {
    {xfsBold, &TCT_Font::B},          {xfsItalic, &TCT_Font::I},      {xfsStrikeOut, &TCT_Font::Strike},
    {xfsOutline, &TCT_Font::Outline}, {xfsShadow, &TCT_Font::Shadow}, {xfsCondense, &TCT_Font::Condense},
    {xfsExtend, &TCT_Font::Extend}};

} // namespace

TCT_Font TCT_Font::From(const TXc12Font& font) {
    TCT_Font read;
    static_cast<TXc12Font&>(read) = font;
    read.SetStyles(font.Style, true);
    return read;
}

void TCT_Font::SetStyles(TXc12FontStyles styles, bool value) {
    for (const auto& [style, member] : FontStyleElements)
        if (styles.Has(style))
            this->*member = value;
}

TXc12FontStyles TCT_Font::StylesSetTo(bool value) const {
    TXc12FontStyles styles;
    for (const auto& [style, member] : FontStyleElements)
        styles.Set(style, this->*member == value);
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

TCT_Border TCT_Border::From(const TXc12Border& border) {
    TCT_Border read;
    static_cast<TXc12Border&>(read) = border;
    read.DiagonalUp = border.Options.Has(ecboDiagonalUp);
    read.DiagonalDown = border.Options.Has(ecboDiagonalDown);
    read.Outline = border.Options.Has(ecboOutline);
    return read;
}

TCT_CellAlignment TCT_CellAlignment::From(const TXc12CellAlignment& alignment) {
    TCT_CellAlignment read;
    static_cast<TXc12CellAlignment&>(read) = alignment;
    read.WrapText = alignment.Options.Has(foWrapText);
    read.ShrinkToFit = alignment.Options.Has(foShrinkToFit);
    read.JustifyLastLine = alignment.Options.Has(foJustifyLastLine);
    return read;
}

TCT_Xf TCT_Xf::From(const TXc12XF& xf) {
    TCT_Xf read;
    static_cast<TXc12XF&>(read) = xf;
    const std::pair<TXc12ApplyFormat, bool TCT_Xf::*> applies[] = {{eafNumberFormat, &TCT_Xf::ApplyNumberFormat},
                                                                   {eafFont, &TCT_Xf::ApplyFont},
                                                                   {eafFill, &TCT_Xf::ApplyFill},
                                                                   {eafBorder, &TCT_Xf::ApplyBorder},
                                                                   {eafAlignment, &TCT_Xf::ApplyAlignment},
                                                                   {eafProtection, &TCT_Xf::ApplyProtection}};
    for (const auto& [part, member] : applies)
        read.*member = xf.Apply.Has(part);
    return read;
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

TCT_Dxf TCT_Dxf::From(const TXc12DXF& dxf) {
    TCT_Dxf read;
    static_cast<TXc12DXF&>(read) = dxf;
    if (dxf.Font) {
        read.FontChanges = TCT_Font::From(*dxf.Font);
        read.FontChanges->SetStyles(dxf.FontStylesOff, false);
    }
    if (dxf.NumFmt)
        read.NumberFormat = TCT_NumFmt{.FormatCode = *dxf.NumFmt};
    return read;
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
