#include "image/core/color/MedianCut.h"

#include "base/Rounding.h"
#include "image/core/bitmap/PixelConversion.h"

#include <numeric>

namespace {

constexpr int Levels = 32;
constexpr int LevelWidth = 256 / Levels;
constexpr int CellCount = Levels * Levels * Levels;
constexpr size_t Channels = 3;

/// Red, green and blue.
using TCell = std::array<int, Channels>;

/// The number of pixels in each cell of the colour cube.
using THistogram = std::vector<int64_t>;

size_t CellIndex(const TCell& cell) {
    return size_t((cell[0] * Levels + cell[1]) * Levels + cell[2]);
}

size_t CellIndex(TRGB color) {
    return CellIndex(TCell{color.r / LevelWidth, color.g / LevelWidth, color.b / LevelWidth});
}

/// The cells from Low up to, but without, High.
struct TBox {
    TCell Low{};
    TCell High{Levels, Levels, Levels};
    int64_t Count = 0;
    std::array<std::array<int64_t, Levels>, Channels> Counts{}; ///< Of each level of each channel.
    std::array<double, Channels> Mean{};
    double Error = 0; ///< The sum of the squared distances from the mean.

    template <class TWork> void ForEachCell(TWork work) const {
        for (int red = Low[0]; red < High[0]; ++red)
            for (int green = Low[1]; green < High[1]; ++green)
                for (int blue = Low[2]; blue < High[2]; ++blue)
                    work(TCell{red, green, blue});
    }

    void Measure(const THistogram& histogram) {
        ForEachCell([&](const TCell& cell) {
            Count += histogram[CellIndex(cell)];
            for (size_t c = 0; c < Channels; ++c)
                Counts[c][cell[c]] += histogram[CellIndex(cell)];
        });
        for (size_t c = 0; c < Channels && Count > 0; ++c) {
            int64_t sum = 0;
            for (int level = Low[c]; level < High[c]; ++level)
                sum += level * Counts[c][level];
            Mean[c] = double(sum) / double(Count);
            for (int level = Low[c]; level < High[c]; ++level)
                Error += (level - Mean[c]) * (level - Mean[c]) * double(Counts[c][level]);
        }
    }

    /// To the levels that have pixels, of which there must be some.
    void Shrink() {
        for (size_t c = 0; c < Channels; ++c) {
            while (Counts[c][Low[c]] == 0)
                ++Low[c];
            while (Counts[c][High[c] - 1] == 0)
                --High[c];
        }
    }
};

using THalves = std::array<TBox, 2>;

THistogram CountColors(const TIEBitmap& source) {
    THistogram histogram(CellCount);
    TRgbRows rows(source);
    for (int y = 0; y < source.Height(); ++y)
        for (const TRGB color : std::span(rows[y], size_t(source.Width())))
            ++histogram[CellIndex(color)];
    return histogram;
}

/// The last level of the first half, sought between the mean and halfway to either end.
std::optional<int> FindCut(const TBox& box, size_t channel) {
    const auto& counts = box.Counts[channel];
    const double mean = box.Mean[channel];
    const int start = Round((box.Low[channel] + mean) / 2);
    const int stop = std::min(Round((mean + box.High[channel]) / 2), Levels - 1);
    int64_t below = std::accumulate(counts.begin(), counts.begin() + start, int64_t(0));
    double moment = 0;
    double bestScore = -1;
    std::optional<int> cut;
    for (int level = start; level <= stop && (below += counts[level]) < box.Count; ++level) {
        moment += double(counts[level] * level) / double(box.Count);
        const double score = double(below) / double(box.Count - below) * (mean - moment) * (mean - moment);
        if (score > bestScore) {
            bestScore = score;
            cut = level;
        }
    }
    return cut;
}

std::optional<THalves> SplitAlong(const TBox& box, size_t channel, const THistogram& histogram) {
    const std::optional<int> cut = FindCut(box, channel);
    if (!cut)
        return {};
    THalves halves = {TBox{box.Low, box.High}, TBox{box.Low, box.High}};
    halves[0].High[channel] = halves[1].Low[channel] = *cut + 1;
    for (TBox& half : halves) {
        half.Measure(histogram);
        if (half.Count == 0)
            return {};
        half.Shrink();
    }
    return halves;
}

/// Along the channel that leaves the least error.
std::optional<THalves> Split(const TBox& box, const THistogram& histogram) {
    const auto error = [](const THalves& halves) { return halves[0].Error + halves[1].Error; };
    std::optional<THalves> best;
    for (size_t channel = 0; channel < Channels; ++channel)
        if (const auto halves = SplitAlong(box, channel, histogram); halves && (!best || error(*halves) < error(*best)))
            best = halves;
    return best;
}

/// The box of every cell. Cells outside all boxes give the first entry.
class TCellMap : public TColorMapper {
public:
    std::array<uint8_t, CellCount> Boxes{};

    uint8_t IndexOf(TRGB color) const override { return Boxes[CellIndex(color)]; }
};

} // namespace

std::unique_ptr<TColorMapper> MedianCutQuantizer(const TIEBitmap& source, int colorCount, std::vector<TRGB>& palette) {
    const THistogram histogram = CountColors(source);
    std::vector<TBox> boxes(1);
    boxes.front().Measure(histogram);
    while (std::ssize(boxes) < colorCount) {
        TBox& worst = *std::ranges::max_element(boxes, {}, &TBox::Error);
        if (worst.Error <= 0)
            break;
        if (const std::optional<THalves> halves = Split(worst, histogram)) {
            worst = halves->front();
            boxes.push_back(halves->back());
        } else {
            worst.Error = 0;
        }
    }
    auto map = std::make_unique<TCellMap>();
    for (const TBox& box : boxes) {
        box.ForEachCell([&](const TCell& cell) { map->Boxes[CellIndex(cell)] = uint8_t(palette.size()); });
        const auto level = [&](size_t channel) { return uint8_t(Round(box.Mean[channel]) * LevelWidth); };
        palette.push_back(PackRGB(level(0), level(1), level(2)));
    }
    return map;
}
