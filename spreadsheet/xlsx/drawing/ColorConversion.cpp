#include "spreadsheet/xlsx/drawing/ColorConversion.h"

#include <QColor>

namespace Xlsx {

using namespace Dml;

namespace {

constexpr uint32_t Black = 0x000000;
constexpr uint32_t White = 0xFFFFFF;

TXc12Color SchemeColor(TST_SchemeColorVal name) {
    // In the order of TST_SchemeColorVal.
    constexpr TXc12ClrSchemeColor Slots[] = {cscLt1,     cscDk1,     cscLt2,     cscDk2,     cscAccent1, cscAccent2,
                                             cscAccent3, cscAccent4, cscAccent5, cscAccent6, cscHLink,   cscFolHLink,
                                             cscLt1,     cscDk1,     cscLt1,     cscDk2,     cscLt2};
    return MakeXc12ThemeColor(Slots[size_t(name)]);
}

/// The names are those of SVG, with three words shortened.
uint32_t PresetColor(TST_PresetColorVal preset) {
    constexpr std::pair<QStringView, QStringView> Words[] = {{u"dk", u"dark"}, {u"lt", u"light"}, {u"med", u"medium"}};
    QString name = XpgLiteral(preset);
    for (const auto& [shortened, word] : Words)
        if (name.startsWith(shortened))
            name.replace(0, shortened.size(), word.toString());
    return QColor::fromString(name).rgb();
}

/// The desktop's own colours are no business of a document: without a recorded value, text is black on white.
uint32_t SystemColor(const TCT_SystemColor& color) {
    if (color.LastClr)
        return color.LastClr->Value;
    return color.Val && XpgLiteral(*color.Val).endsWith(u"Text") ? Black : White;
}

uint32_t HslColor(const TCT_HslColor& color) {
    const uint32_t hsl = color.HSL();
    return HLSToRGB(
        {.Hue = (hsl >> 16) / 255.0, .Lightness = (hsl & 0xFF) / 255.0, .Saturation = (hsl >> 8 & 0xFF) / 255.0});
}

std::pair<TXc12Color, const TEG_ColorTransform&> BaseColor(const TEG_ColorChoice& choice) {
    if (choice.SrgbClr)
        return {MakeXc12RGBColor(choice.SrgbClr->Val.Value), choice.SrgbClr->ColorTransform};
    if (choice.ScrgbClr)
        return {MakeXc12RGBColor(choice.ScrgbClr->RGB()), choice.ScrgbClr->ColorTransform};
    if (choice.HslClr)
        return {MakeXc12RGBColor(HslColor(*choice.HslClr)), choice.HslClr->ColorTransform};
    if (choice.SysClr)
        return {MakeXc12RGBColor(SystemColor(*choice.SysClr)), choice.SysClr->ColorTransform};
    if (choice.PrstClr->Val)
        return {MakeXc12RGBColor(PresetColor(*choice.PrstClr->Val)), choice.PrstClr->ColorTransform};
    return {SchemeColor(choice.SchemeClr->Val.value_or(TST_SchemeColorVal::stscvAccent1)),
            choice.SchemeClr->ColorTransform};
}

double ShareOf(const TEG_ColorTransform& transforms, QStringView name, double absent) {
    const std::optional<double> value = transforms.GetAsDouble(name);
    return value ? *value / WholeShare : absent;
}

/// The transforms that the colour pickers of office programs write.
uint32_t Transformed(uint32_t rgb, const TEG_ColorTransform& transforms) {
    const auto share = [&](QStringView name, double absent) { return ShareOf(transforms, name, absent); };
    rgb = BlendColor(Black, rgb, std::clamp(share(u"shade", 1), 0.0, 1.0));
    rgb = BlendColor(White, rgb, std::clamp(share(u"tint", 1), 0.0, 1.0));
    THLSColor color = RGBToHLS(rgb);
    color.Saturation = std::clamp(color.Saturation * share(u"satMod", 1) + share(u"satOff", 0), 0.0, 1.0);
    color.Lightness = std::clamp(color.Lightness * share(u"lumMod", 1) + share(u"lumOff", 0), 0.0, 1.0);
    return HLSToRGB(color);
}

} // namespace

TXLSDrwColor ConvertColor(const TEG_ColorChoice& choice, const TXc12Palette& palette) {
    const auto [color, transforms] = BaseColor(choice);
    if (transforms.Items.IsEmpty())
        return {color};
    return {MakeXc12RGBColor(Transformed(palette.ToRGB(color), transforms)),
            1 - std::clamp(ShareOf(transforms, u"alpha", 1), 0.0, 1.0)};
}

} // namespace Xlsx
