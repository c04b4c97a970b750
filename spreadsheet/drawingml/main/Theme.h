#pragma once

#include "spreadsheet/drawingml/main/Colors.h"

namespace Dml {

/// The twelve colours of a theme.
struct TCT_ColorScheme {
    TCT_Color Dk1;
    TCT_Color Lt1;
    TCT_Color Dk2;
    TCT_Color Lt2;
    TCT_Color Accent1;
    TCT_Color Accent2;
    TCT_Color Accent3;
    TCT_Color Accent4;
    TCT_Color Accent5;
    TCT_Color Accent6;
    TCT_Color Hlink;
    TCT_Color FolHlink;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_ColorScheme::Dk1>("dk1"),         Child<&TCT_ColorScheme::Lt1>("lt1"),
        Child<&TCT_ColorScheme::Dk2>("dk2"),         Child<&TCT_ColorScheme::Lt2>("lt2"),
        Child<&TCT_ColorScheme::Accent1>("accent1"), Child<&TCT_ColorScheme::Accent2>("accent2"),
        Child<&TCT_ColorScheme::Accent3>("accent3"), Child<&TCT_ColorScheme::Accent4>("accent4"),
        Child<&TCT_ColorScheme::Accent5>("accent5"), Child<&TCT_ColorScheme::Accent6>("accent6"),
        Child<&TCT_ColorScheme::Hlink>("hlink"),     Child<&TCT_ColorScheme::FolHlink>("folHlink"),
    };
};

/// The root of a theme part, of which only the colours are read.
struct TCT_OfficeStyleSheet {
    TCT_ColorScheme ClrScheme;

    static constexpr TXpgField Fields[] = {
        Within("themeElements", Child<&TCT_OfficeStyleSheet::ClrScheme>("clrScheme"))};
};

} // namespace Dml
