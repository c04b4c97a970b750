#include "spreadsheet/drawingml/main/Colors.h"

#include "base/Rounding.h"

namespace Dml {

namespace {

constexpr int Whole = 100'000;
constexpr int FullCircle = 360 * 60'000;

uint32_t ToByte(int value, int range) {
    return uint32_t(std::lrint(std::clamp(value, 0, range) * 255.0 / range));
}

int FromByte(uint32_t packed, int range) {
    return int(std::lrint((packed & 0xFF) * double(range) / 255));
}

int IndexOf(const TXpgList<TXPGAnyElement>& transforms, QStringView name) {
    for (int i = 0; i < transforms.Count(); ++i)
        if (transforms[i].ElementName.section(u':', -1) == name)
            return i;
    return -1;
}

} // namespace

std::optional<double> TEG_ColorTransform::GetAsDouble(QStringView name) const {
    const int index = IndexOf(Items, name);
    if (index < 0)
        return std::nullopt;
    int value = 0;
    if (const auto& attributes = Items[index].Attributes; !attributes.empty())
        XpgAssign(value, {attributes.front().second.toStdString(), TXpgNamespace::Drawing});
    return value;
}

void TEG_ColorTransform::SetAsInteger(QStringView name, int value) {
    const int index = IndexOf(Items, name);
    TXPGAnyElement& transform = index < 0 ? Items.Add() : Items[index];
    transform.ElementName = name.toString();
    transform.Attributes = {std::pair(QStringLiteral("val"), QString::number(value))};
}

void TEG_ColorTransform::SetAsDouble(QStringView name, double value) {
    SetAsInteger(name, Round(value));
}

uint32_t TCT_ScRgbColor::RGB() const {
    return ToByte(R, Whole) << 16 | ToByte(G, Whole) << 8 | ToByte(B, Whole);
}

void TCT_ScRgbColor::SetRGB(uint32_t rgb) {
    R = FromByte(rgb >> 16, Whole);
    G = FromByte(rgb >> 8, Whole);
    B = FromByte(rgb, Whole);
}

uint32_t TCT_HslColor::HSL() const {
    return ToByte(Hue, FullCircle) << 16 | ToByte(Sat, Whole) << 8 | ToByte(Lum, Whole);
}

void TCT_HslColor::SetHSL(uint32_t hsl) {
    Hue = FromByte(hsl >> 16, FullCircle);
    Sat = FromByte(hsl >> 8, Whole);
    Lum = FromByte(hsl, Whole);
}

} // namespace Dml
