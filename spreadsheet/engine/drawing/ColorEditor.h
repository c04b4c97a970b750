#pragma once

#include "spreadsheet/drawingml/main/Colors.h"
#include "spreadsheet/model/drawing/DrawingProperties.h"

/// A change to a colour as DrawingML names it, such as "tint", with its value in thousandths of a percent.
using TXLSDrwColorTransform = std::pair<QStringView, int>;

TXLSDrwColor MakeSchemeColor(Dml::TST_SchemeColorVal name, std::initializer_list<TXLSDrwColorTransform> transforms,
                             const TXc12Palette& palette);

/// Reads and writes a drawing's colour in the ways that DrawingML can give one. Writing replaces the whole colour.
class TXLSDrwColorEditor {
public:
    TXLSDrwColorEditor(TXLSDrwColor& color, const TXc12Palette& palette) : FColor(color), FPalette(palette) {}

    /// What a colour of any type looks like, as 0xRRGGBB.
    uint32_t AsRGB() const { return FPalette.Xc12ColorToRRGGBB(FColor.Color); }
    void SetAsRGB(uint32_t rgb) const { FColor = {.Color = MakeXc12RGBColor(rgb), .ColorType = xdctRGB}; }

    /// The top byte is the transparency, which is all that a colour of another type than xdctRGB takes.
    uint32_t AsARGB() const;
    void SetAsARGB(uint32_t argb) const;

    // These throw for a colour of another type. HSL is 0xHHSSLL.
    uint32_t AsHSL() const { return Given(xdctHSL, "HSL"); }
    Dml::TST_PresetColorVal AsPreset() const { return Dml::TST_PresetColorVal(Given(xdctPreset, "Preset")); }
    Dml::TST_SchemeColorVal AsScheme() const { return Dml::TST_SchemeColorVal(Given(xdctScheme, "Scheme")); }
    Dml::TST_SystemColorVal AsSystem() const { return Dml::TST_SystemColorVal(Given(xdctSystem, "System")); }

    void SetAsHSL(uint32_t hsl) const;
    void SetAsPreset(Dml::TST_PresetColorVal name) const;
    void SetAsScheme(Dml::TST_SchemeColorVal name) const { FColor = MakeSchemeColor(name, {}, FPalette); }
    void SetAsSystem(Dml::TST_SystemColorVal name) const;

private:
    uint32_t Given(TXLSDrwColorType type, const char* typeName) const;

    TXLSDrwColor& FColor;
    const TXc12Palette& FPalette;
};
