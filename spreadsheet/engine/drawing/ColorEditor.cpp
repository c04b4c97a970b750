#include "spreadsheet/engine/drawing/ColorEditor.h"

#include "base/Errors.h"
#include "base/Rounding.h"
#include "spreadsheet/xlsx/drawing/ColorConversion.h"

namespace {

constexpr int AlphaShift = 24;
constexpr double LargestByte = 255;

} // namespace

TXLSDrwColor MakeSchemeColor(Dml::TST_SchemeColorVal name, std::initializer_list<TXLSDrwColorTransform> transforms,
                             const TXc12Palette& palette) {
    Dml::TEG_ColorChoice choice;
    Dml::TCT_SchemeColor& color = choice.SchemeClr.Create();
    color.Val = name;
    for (const auto& [transform, value] : transforms)
        color.ColorTransform.SetAsInteger(transform, value);
    return Xlsx::ConvertColor(choice, palette);
}

uint32_t TXLSDrwColorEditor::AsARGB() const {
    return uint32_t(Round(std::clamp(FColor.Transparency, 0.0, 1.0) * LargestByte)) << AlphaShift | AsRGB();
}

void TXLSDrwColorEditor::SetAsARGB(uint32_t argb) const {
    if (FColor.ColorType == xdctRGB)
        SetAsRGB(argb);
    FColor.Transparency = (argb >> AlphaShift) / LargestByte;
}

void TXLSDrwColorEditor::SetAsHSL(uint32_t hsl) const {
    Dml::TEG_ColorChoice choice;
    choice.HslClr.Create().SetHSL(hsl);
    FColor = Xlsx::ConvertColor(choice, FPalette);
}

void TXLSDrwColorEditor::SetAsPreset(Dml::TST_PresetColorVal name) const {
    Dml::TEG_ColorChoice choice;
    choice.PrstClr.Create().Val = name;
    FColor = Xlsx::ConvertColor(choice, FPalette);
}

void TXLSDrwColorEditor::SetAsSystem(Dml::TST_SystemColorVal name) const {
    Dml::TEG_ColorChoice choice;
    choice.SysClr.Create().Val = name;
    FColor = Xlsx::ConvertColor(choice, FPalette);
}

uint32_t TXLSDrwColorEditor::Given(TXLSDrwColorType type, const char* typeName) const {
    if (FColor.ColorType != type)
        throw EError(QStringLiteral("Color is not ") + typeName);
    return FColor.Given;
}
