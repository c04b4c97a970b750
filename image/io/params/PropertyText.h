#pragma once

#include "base/CodePages.h"
#include "image/core/metadata/Numbers.h"
#include "image/io/params/EnumRanges.h"

QString StripControlChars(QString text);

/// As in "255, 128, 0".
QString ColorToRGBText(TRGB color);

/// The channels that the text does not reach are those of `color`.
TRGB RGBTextToColor(const QString& text, TRGB color = BlackRGB);

/// True for "1", "TRUE" and "T" in any letter case.
bool TextToBool(const QString& text);

/// A field's value as the text of a property.
template <class T> QString PropertyText(const T& value) {
    if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_same_v<T, QByteArray>)
        return DecodeText(AsBytes(value), IsValidUtf8(AsBytes(value)) ? CodePage::Utf8 : CodePage::Ansi);
    else if constexpr (std::is_same_v<T, TRGB>)
        return ColorToRGBText(value);
    else if constexpr (std::is_same_v<T, double>)
        return QString::fromLatin1(FloatToStrDot(value));
    else
        return QString::number(int(value));
}

/// The reverse. `fallback` stands for a number that cannot be read.
template <class T> void ReadPropertyText(const QString& text, T& field, double fallback = 0) {
    bool isNumber = false;
    const int read = text.toInt(&isNumber);
    [[maybe_unused]] const int number = isNumber ? read : int(fallback);
    if constexpr (std::is_same_v<T, QString>) {
        field = text;
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        field = text.toUtf8();
    } else if constexpr (std::is_same_v<T, TRGB>) {
        field = RGBTextToColor(text, field);
    } else if constexpr (std::is_same_v<T, double>) {
        field = StrToFloatAnySeparator(text.toLatin1(), fallback);
    } else if constexpr (std::is_same_v<T, bool>) {
        field = TextToBool(text);
    } else if constexpr (std::is_enum_v<T>) {
        field = IsOrdinalOf<T>(number) ? T(number) : field;
    } else {
        field = number;
    }
}
