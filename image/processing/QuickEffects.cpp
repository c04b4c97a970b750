#include "image/processing/QuickEffects.h"

#include "image/processing/Colors.h"
#include "image/processing/Distortions.h"

void ApplyQuickEffect(TIEBitmap& bitmap, TQuickEffect effect) {
    switch (effect) {
    case TQuickEffect::Vintage:
        HSVVar(bitmap, 0, -45, 0);
        return IntensityRGBAll(bitmap, 30, 0, 0);
    case TQuickEffect::SoftVintage:
        HSVVar(bitmap, 0, -25, 0);
        return IntensityRGBAll(bitmap, 15, 0, 0);
    case TQuickEffect::HeavyVintage:
        ApplyQuickEffect(bitmap, TQuickEffect::Vintage);
        return AdjustBrightnessContrastSaturation(bitmap, 0, 40, 0);
    case TQuickEffect::Leather:
        AdjustTemperature(bitmap, 2500);
        ApplyQuickEffect(bitmap, TQuickEffect::Vintage);
        return HSLVar(bitmap, 0, -20, 0);
    case TQuickEffect::StrongLeather:
        ApplyQuickEffect(bitmap, TQuickEffect::Leather);
        return Contrast(bitmap, 5);
    case TQuickEffect::LiquidMetal: {
        const int lamp = std::max(bitmap.Width(), bitmap.Height()) / 2;
        return BumpMapping(bitmap, {bitmap.Width() / 2, bitmap.Height() / 2}, {lamp, lamp}, 0, WhiteRGB);
    }
    case TQuickEffect::Flare:
        return Contrast(bitmap, 10);
    }
}
