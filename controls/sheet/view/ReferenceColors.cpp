#include "controls/sheet/view/ReferenceColors.h"

#include "spreadsheet/engine/Workbook.h"

namespace {

// Apart from each other and from the blue of the selection's frame, and readable on white.
constexpr QRgb Palette[] = {0x5B3FD0, 0xC8321E, 0x1E8C46, 0xA23BB0, 0xC27A00, 0x0F8C96, 0xC2185B, 0x7A5A2E};

} // namespace

std::vector<TColouredReference> ColouredReferences(TXLSWorksheet& sheet, const QString& text) {
    if (text.size() < 2 || !text.startsWith(u'='))
        return {};
    std::vector<TColouredReference> found;
    std::vector<TXLSCellArea> areas;
    for (const TFormulaReferenceSpan& span :
         sheet.Workbook().Formulas().FindReferences(QStringView(text).sliced(1), sheet.Index())) {
        if (span.Cells.SheetIndex != sheet.Index() || span.Begin >= span.End)
            continue;
        const TXLSCellArea area = NormalizeArea(span.Cells.Area);
        auto known = std::ranges::find(areas, area);
        if (known == areas.end())
            known = areas.insert(areas.end(), area);
        const auto index = size_t(known - areas.begin()) % std::size(Palette);
        found.push_back({span.Begin + 1, span.End + 1, area, QColor(Palette[index])});
    }
    return found;
}

QColor ReferenceTextColor(const QColor& color, const QColor& background) {
    constexpr int DarkBackground = 128;
    constexpr float LightnessOnDark = 0.72F;
    if (background.lightness() >= DarkBackground)
        return color;
    return QColor::fromHslF(color.hslHueF(), color.hslSaturationF(), LightnessOnDark);
}
