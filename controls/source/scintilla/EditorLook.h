#pragma once

#include <QFont>
#include <QRgb>

/// The editor is white in both skins.
namespace EditorLook {

constexpr QRgb GutterPaper = 0xF3F3F3;
constexpr QRgb GutterInk = 0x707070;
constexpr QRgb Line = 0xDDDDDD;
constexpr QRgb Selection = 0xB5D7FB;

inline QFont Font() {
    constexpr int PointSize = 10;
    QFont font(QStringLiteral("Courier New"), PointSize);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace EditorLook
