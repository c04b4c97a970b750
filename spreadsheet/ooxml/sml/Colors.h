#pragma once

#include "spreadsheet/model/styles/Colors.h"
#include "spreadsheet/ooxml/sml/References.h"

namespace Sml {

/// A colour, which may be given in several ways at once.
struct TCT_Color {
    bool Auto = false;
    std::optional<int> Indexed;
    std::optional<uint32_t> Rgb;
    std::optional<int> Theme;
    double Tint = 0;

    TXc12Color Result() const;
    static TCT_Color From(const TXc12Color& color);

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Color::Auto>("auto"),   Attr<&TCT_Color::Indexed>("indexed"), Attr<&TCT_Color::Rgb, TXpgHex>("rgb"),
        Attr<&TCT_Color::Theme>("theme"), Attr<&TCT_Color::Tint>("tint"),
    };
};

/// One entry of a palette.
struct TCT_RgbColor {
    uint32_t Rgb = 0;

    uint32_t Result() const { return Rgb; }

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_RgbColor::Rgb, TXpgHex>("rgb")};
};

/// The workbook's palette, and the colours that were picked last.
struct TCT_Colors {
    std::vector<uint32_t> IndexedColors;
    std::vector<TXc12Color> MruColors;

    static constexpr TXpgField Fields[] = {
        Within("indexedColors", Child<&TCT_Colors::IndexedColors, TCT_RgbColor>("rgbColor")),
        Within("mruColors", Child<&TCT_Colors::MruColors, TCT_Color>("color"))};
};

} // namespace Sml
