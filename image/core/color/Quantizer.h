#pragma once

#include "image/core/Bitmap.h"

/// The position of the most similar of `colors`, found by trying them all.
uint8_t NearestColorIndex(std::span<const TRGB> colors, TRGB color);

/// Finds the palette entry for a colour.
class TColorMapper {
public:
    virtual ~TColorMapper() = default;
    virtual uint8_t IndexOf(TRGB color) const = 0;
};

/// Chooses a palette for an image of any format, and maps colours to it.
///
/// A palette that fits is kept. Otherwise a grey image gets an even ramp, one with few enough colours keeps them,
/// and any other goes through the method of the global settings.
class TIEQuantizer {
public:
    /// Writes up to `colorCount` entries of `colorMap`, and leaves the others.
    TIEQuantizer(const TIEBitmap& source, TIERGBPalette& colorMap, int colorCount);

    /// The entries that were written.
    int ColorCount() const { return FColorCount; }

    /// The palette is the grey ramp.
    bool GrayScale() const { return FGrayScale; }

    /// Always an entry that was written. Safe on any thread.
    int GetRGBIndex(TRGB color) const { return FMapper->IndexOf(color); }
    void MapRow(const TRGB* colors, int count, uint8_t* indices) const;

private:
    std::unique_ptr<TColorMapper> FMapper;
    int FColorCount = 0;
    bool FGrayScale = false;
};
