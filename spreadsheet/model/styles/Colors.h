#pragma once

#include "spreadsheet/model/styles/IndexColors.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Every colour value of the model is 0xRRGGBB.

enum class TXc12ColorType : uint8_t { exctAuto, exctIndexed, exctRgb, exctTheme, exctUnassigned };
using enum TXc12ColorType;

enum class TXc12ClrSchemeColor : uint8_t {
    cscLt1,
    cscDk1,
    cscLt2,
    cscDk2,
    cscAccent1,
    cscAccent2,
    cscAccent3,
    cscAccent4,
    cscAccent5,
    cscAccent6,
    cscHLink,
    cscFolHLink,
    cscExtList
};
using enum TXc12ClrSchemeColor;

/// A colour as a workbook names it. TXc12Palette tells what it looks like.
struct TXc12Color {
    TXc12ColorType ColorType = exctAuto;
    uint32_t Value = 0; ///< By type: the palette index, the colour value or the TXc12ClrSchemeColor.
    double Tint = 0;    ///< From -1 (black) to 1 (white).

    /// Whether the one who paints chooses the colour.
    bool IsAutomatic() const {
        return ColorType == exctAuto || ColorType == exctUnassigned ||
               (ColorType == exctIndexed && Value >= xcAutomatic);
    }

    bool operator==(const TXc12Color& other) const;
};

constexpr TXc12Color Xc12UnassignedColor = {exctUnassigned};

/// An index outside the palette is automatic.
TXc12Color IndexColorToXc12Color(int index);

/// The top byte is dropped.
TXc12Color MakeXc12RGBColor(uint32_t rgb);

TXc12Color MakeXc12ThemeColor(TXc12ClrSchemeColor theme, double tint = 0);
size_t Xc12ColorHash(const TXc12Color& color);

/// A workbook's indexed colours and theme colours.
struct TXc12Palette {
    TXc12Palette();

    std::array<uint32_t, xcAutomatic> Indexed;
    std::array<uint32_t, size_t(cscExtList)> Theme;

    /// `automatic` stands in for a colour that names none.
    uint32_t Xc12ColorToRRGGBB(const TXc12Color& color, uint32_t automatic = 0) const;
};

/// Hue, saturation and lightness, each from 0 to 1.
struct THLSColor {
    double Hue = 0;
    double Lightness = 0;
    double Saturation = 0;
};

THLSColor RGBToHLS(uint32_t rgb);
uint32_t HLSToRGB(const THLSColor& color);

/// Takes 0xHHSSLL.
uint32_t PackedHSLToRGB(uint32_t hsl);

/// The colour that lies `factor` of the way from one to the other.
uint32_t BlendColor(uint32_t from, uint32_t to, double factor);

/// Converts between 0xRRGGBB and the 0xBBGGRR of the binary formats.
constexpr uint32_t SwapRedBlue(uint32_t color) {
    return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}
