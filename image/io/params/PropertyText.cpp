#include "image/io/params/PropertyText.h"

QString StripControlChars(QString text) {
    constexpr char16_t Delete = 127;
    return text.removeIf([](QChar unit) { return unit < u' ' || unit == Delete; });
}

QString ColorToRGBText(TRGB color) {
    return QStringLiteral("%1, %2, %3").arg(color.r).arg(color.g).arg(color.b);
}

TRGB RGBTextToColor(const QString& text, TRGB color) {
    const QStringList parts = text.split(u',');
    const auto channel = [&](int index, uint8_t old) {
        return index < parts.size() ? LimitByte(parts[index].toInt()) : old;
    };
    return PackRGB(channel(0, color.r), channel(1, color.g), channel(2, color.b));
}

bool TextToBool(const QString& text) {
    return QStringList{"1", "TRUE", "T"}.contains(text, Qt::CaseInsensitive);
}
