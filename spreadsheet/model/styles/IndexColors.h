#pragma once

/// The places of the palette, named after their usual colours. They serve as indexes, so the enumeration is a plain
/// one. xcAutomatic, the first after the palette, is the system's own colour.
// clang-format off
enum TXc12IndexColor : int {
    xc0, xc1, xc2, xc3, xc4, xc5, xc6, xc7, xcBlack, xcWhite, xcRed, xcBrightGreen, xcBlue, xcYellow, xcPink,
    xcTurquoise, xcDarkRed, xcGreen, xcDarkBlue, xcBrownGreen, xcViolet, xcBlueGreen, xcGray25, xcGray50, xc24, xc25,
    xc26, xc27, xc28, xc29, xc30, xc31, xc32, xc33, xc34, xc35, xc36, xc37, xc38, xc39, xcSky, xcPaleTurquois,
    xcPaleGreen, xcLightYellow, xcPaleSky, xcRose, xcLilac, xcLightBrown, xcDarkSky, xcDarkTurquois, xcGrass, xcGold,
    xcLightOrange, xcOrange, xcDarkBlueGray, xcGray40, xcDarkGreenGray, xcEmerald, xcDarkGreen, xcOlive, xcBrown,
    xcCherry, xcIndigo, xcGray80, xcAutomatic
};
// clang-format on
