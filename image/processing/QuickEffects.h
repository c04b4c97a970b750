#pragma once

#include "image/core/Bitmap.h"

enum class TQuickEffect { Vintage = 1, SoftVintage, HeavyVintage, Leather, StrongLeather, LiquidMetal, Flare };

void ApplyQuickEffect(TIEBitmap& bitmap, TQuickEffect effect);
