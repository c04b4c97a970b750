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

std::pair<TXLSDrwColor, const TEG_ColorTransform&> BaseColor(const TEG_ColorChoice& choice) {
    const auto plain = [](uint32_t rgb, TXLSDrwColorType type = xdctRGB, uint32_t given = 0) {
        return TXLSDrwColor{.Color = MakeXc12RGBColor(rgb), .ColorType = type, .Given = given};
    };
    if (choice.SrgbClr)
        return {plain(choice.SrgbClr->Val.Value), choice.SrgbClr->ColorTransform};
    if (choice.ScrgbClr)
        return {plain(choice.ScrgbClr->RGB()), choice.ScrgbClr->ColorTransform};
    if (const auto& hsl = choice.HslClr)
        return {plain(PackedHSLToRGB(hsl->HSL()), xdctHSL, hsl->HSL()), hsl->ColorTransform};
    if (const auto& system = choice.SysClr)
        return {
            plain(SystemColor(*system), xdctSystem, uint32_t(system->Val.value_or(TST_SystemColorVal::stscvWindow))),
            system->ColorTransform};
    if (const auto& preset = choice.PrstClr; preset->Val)
        return {plain(PresetColor(*preset->Val), xdctPreset, uint32_t(*preset->Val)), preset->ColorTransform};
    const TST_SchemeColorVal name = choice.SchemeClr->Val.value_or(TST_SchemeColorVal::stscvAccent1);
    return {{.Color = SchemeColor(name), .Given = uint32_t(name)}, choice.SchemeClr->ColorTransform};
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
    auto [color, transforms] = BaseColor(choice);
    if (!transforms.Items.IsEmpty()) {
        color.Color = MakeXc12RGBColor(Transformed(palette.Xc12ColorToRRGGBB(color.Color), transforms));
        color.Transparency = 1 - std::clamp(ShareOf(transforms, u"alpha", 1), 0.0, 1.0);
    }
    return color;
}

} // namespace Xlsx
