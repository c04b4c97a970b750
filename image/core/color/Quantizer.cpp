#include "image/core/color/Quantizer.h"

#include "image/core/Settings.h"
#include "image/core/bitmap/PixelConversion.h"
#include "image/core/color/MedianCut.h"
#include "image/core/color/NeuQuant.h"

namespace {

/// Below this, the median cut does better than the network.
constexpr int FewestNeurons = 128;

/// Colours that are known one by one, in a hash table.
class TExactColors : public TColorMapper {
public:
    std::vector<TRGB> Colors;

    bool Contains(TRGB color) const { return FSlots[SlotOf(color)] != 0; }

    void Add(TRGB color) {
        Colors.push_back(color);
        if (!Contains(color))
            FSlots[SlotOf(color)] = uint16_t(Colors.size());
    }

    uint8_t IndexOf(TRGB color) const override {
        const int number = FSlots[SlotOf(color)];
        return number != 0 ? uint8_t(number - 1) : NearestColorIndex(Colors, color);
    }

private:
    static constexpr int SlotBits = 11;

    size_t SlotOf(TRGB color) const {
        constexpr uint32_t GoldenRatio = 0x9E3779B1;
        size_t slot = TRGBToColor(color) * GoldenRatio >> (32 - SlotBits);
        while (FSlots[slot] != 0 && Colors[FSlots[slot] - 1u] != color)
            slot = (slot + 1) % FSlots.size();
        return slot;
    }

    std::array<uint16_t, 1 << SlotBits> FSlots{}; ///< A position in Colors, counted from 1.
};

/// Even steps from black to white, so that white stays white; each level goes to the nearest step.
class TGrayRamp : public TColorMapper {
public:
    TGrayRamp(int count, std::vector<TRGB>& palette) : FSteps(count - 1) {
        for (int i = 0; i < count; ++i)
            palette.push_back(GrayRGB(uint8_t(i * 255 / std::max(FSteps, 1))));
    }

    uint8_t IndexOf(TRGB color) const override { return uint8_t((color.r * FSteps + 127) / 255); }

private:
    int FSteps; ///< One entry fewer than the ramp has; with one entry, everything goes to it.
};

/// Null when there are more than `limit`.
std::unique_ptr<TExactColors> CollectColors(const TIEBitmap& source, int limit) {
    auto exact = std::make_unique<TExactColors>();
    TRgbRows rows(source);
    for (int y = 0; y < source.Height(); ++y) {
        for (const TRGB color : std::span(rows[y], size_t(source.Width()))) {
            if (exact->Contains(color))
                continue;
            if (std::ssize(exact->Colors) == limit)
                return nullptr;
            exact->Add(color);
        }
    }
    return exact;
}

/// Null unless the image has a palette whose first `limit` entries are all that it uses.
std::unique_ptr<TExactColors> OwnPalette(const TIEBitmap& source, int limit) {
    if (source.PixelFormat() != ie8p)
        return nullptr;
    for (int y = 0; limit < PaletteSize && y < source.Height(); ++y)
        if (*std::max_element(source.ScanLine(y), source.ScanLine(y) + source.Width()) >= limit)
            return nullptr;
    auto exact = std::make_unique<TExactColors>();
    for (int i = 0; i < limit; ++i)
        exact->Add(source.Palette[size_t(i)]);
    return exact;
}

std::unique_ptr<TColorMapper> Reduce(const TIEBitmap& source, int colorCount, std::vector<TRGB>& palette) {
    const TIEDavadOvGlobalSettings& settings = GetGlobalImageSettings();
    const TColorReduction method = settings.ColorReductionAlgorithm;
    if (method == TColorReduction::MedianCut || (method == TColorReduction::Automatic && colorCount < FewestNeurons))
        return MedianCutQuantizer(source, colorCount, palette);
    return NeuQuantNetwork(source, colorCount, settings.ColorReductionQuality, palette);
}

} // namespace

uint8_t NearestColorIndex(std::span<const TRGB> colors, TRGB color) {
    const auto distance = [=](TRGB c) {
        return std::abs(c.r - color.r) + std::abs(c.g - color.g) + std::abs(c.b - color.b);
    };
    return uint8_t(std::ranges::min_element(colors, {}, distance) - colors.begin());
}

TIEQuantizer::TIEQuantizer(const TIEBitmap& source, TIERGBPalette& colorMap, int colorCount) {
    colorCount = std::clamp(colorCount, 1, PaletteSize);
    std::unique_ptr<TExactColors> exact = OwnPalette(source, colorCount);
    const bool isGray = !exact && source.PixelFormat() != ie1g && source.IsGrayScale();
    if (!exact && !isGray)
        exact = CollectColors(source, colorCount);

    std::vector<TRGB> palette;
    if (exact) {
        palette = exact->Colors;
        FMapper = std::move(exact);
    } else if (isGray) {
        FGrayScale = true;
        FMapper = std::make_unique<TGrayRamp>(colorCount, palette);
    } else {
        FMapper = Reduce(source, colorCount, palette);
    }
    FColorCount = int(palette.size());
    std::ranges::copy(palette, colorMap.begin());
}

void TIEQuantizer::MapRow(const TRGB* colors, int count, uint8_t* indices) const {
    for (int x = 0; x < count; ++x)
        indices[x] = x > 0 && colors[x] == colors[x - 1] ? indices[x - 1] : FMapper->IndexOf(colors[x]);
}
