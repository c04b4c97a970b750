#pragma once

#include "image/core/Bitmap.h"

enum class TBorder {
    Solid,
    SolidRounded,
    SolidSmall,
    Spray,
    Glass,
    RoughEdge,
    Spatter,
    Screen,
    Sloppy,
    TornPaper,
    Abstract
};

/// Paints a decorative border over the edges. It is drawn for the image's size, and looks the same at any.
void AddBorder(TIEBitmap& bitmap, TBorder border, TRGB color);
