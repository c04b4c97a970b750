#include "image/core/color/NeuQuant.h"

#include "base/Rounding.h"

namespace {

// All arithmetic is in fixed point; these are the numbers of fraction bits.
constexpr int ColorShift = 4;
constexpr int BiasShift = 16;
constexpr int FrequencyShift = 10;
constexpr int AlphaShift = 10;
constexpr int RadiusShift = 6;
constexpr int PowerShift = 8;

constexpr int LearningCycles = 100;
constexpr int RadiusDecrement = 30;
constexpr int SparsestSampling = 30;

int SamplingFactor(int64_t pixels, int quality) {
    constexpr int SmallImage = 2000;
    if (quality >= 0)
        return (100 - std::min(quality, 100)) * (SparsestSampling - 1) / 100 + 1;
    if (pixels < SmallImage)
        return 1;
    return std::min(Round(13 * double(pixels - SmallImage) / 148000 + 2), SparsestSampling);
}

/// A prime that does not divide the pixel count, so that the samples spread over the whole image.
int SamplingStep(int64_t pixels) {
    for (const int prime : {499, 491, 487})
        if (pixels % prime != 0)
            return prime;
    return 503;
}

/// The neurons while they learn.
class TNetwork {
public:
    explicit TNetwork(int size) : FNeurons(size_t(size)) {
        for (int i = 0; i < size; ++i) {
            const int level = (i << (8 + ColorShift)) / size;
            FNeurons[size_t(i)] = {{level, level, level}, (1 << BiasShift) / size, 0};
        }
    }

    void Learn(const TIEBitmap& source, int factor) {
        const int64_t pixels = int64_t(source.Width()) * source.Height();
        const int64_t samples = pixels / factor;
        const int64_t period = std::max<int64_t>(samples / LearningCycles, 1);
        const int step = SamplingStep(pixels);
        const int alphaDecrement = 30 + (factor - 1) / 3;
        int alpha = 1 << AlphaShift;
        int radius = int(FNeurons.size() / 8) << RadiusShift;
        SetNeighbourhood(radius, alpha);
        for (int64_t i = 1, position = 0; i <= samples; ++i, position = (position + step) % pixels) {
            const TRGB color = source.GetPixels(int(position % source.Width()), int(position / source.Width()));
            Train({color.b << ColorShift, color.g << ColorShift, color.r << ColorShift}, alpha);
            if (i % period == 0) {
                alpha -= alpha / alphaDecrement;
                radius -= radius / RadiusDecrement;
                SetNeighbourhood(radius, alpha);
            }
        }
    }

    void AppendColors(std::vector<TRGB>& palette) const {
        const auto level = [](int value) { return LimitByte((value + (1 << (ColorShift - 1))) >> ColorShift); };
        for (const TNeuron& neuron : FNeurons)
            palette.push_back({level(neuron.Color[0]), level(neuron.Color[1]), level(neuron.Color[2])});
    }

private:
    using TSample = std::array<int, 3>;

    struct TNeuron {
        TSample Color;
        int Frequency;
        int Bias; ///< Favours neurons that seldom win.

        void MoveToward(const TSample& sample, int share, int whole) {
            for (size_t c = 0; c < Color.size(); ++c)
                Color[c] -= share * (Color[c] - sample[c]) / whole;
        }
    };

    void SetNeighbourhood(int radius, int alpha) {
        const int reach = radius >> RadiusShift;
        FPowers.resize(size_t(reach));
        for (int k = 0; k < reach; ++k)
            FPowers[size_t(k)] = alpha * (((reach * reach - k * k) << PowerShift) / (reach * reach));
    }

    size_t Contest(const TSample& sample) {
        std::pair<int, size_t> nearest{INT_MAX, 0};
        std::pair<int, size_t> winner{INT_MAX, 0};
        for (size_t i = 0; i < FNeurons.size(); ++i) {
            TNeuron& neuron = FNeurons[i];
            const int distance = std::abs(neuron.Color[0] - sample[0]) + std::abs(neuron.Color[1] - sample[1]) +
                                 std::abs(neuron.Color[2] - sample[2]);
            const int biased = distance - (neuron.Bias >> (BiasShift - ColorShift));
            if (distance < nearest.first)
                nearest = {distance, i};
            if (biased < winner.first)
                winner = {biased, i};
            const int decay = neuron.Frequency >> FrequencyShift;
            neuron.Frequency -= decay;
            neuron.Bias += decay << FrequencyShift;
        }
        FNeurons[nearest.second].Frequency += 1 << (BiasShift - FrequencyShift);
        FNeurons[nearest.second].Bias -= 1 << BiasShift;
        return winner.second;
    }

    void Train(const TSample& sample, int alpha) {
        const size_t winner = Contest(sample);
        FNeurons[winner].MoveToward(sample, alpha, 1 << AlphaShift);
        for (size_t k = 1; k < FPowers.size(); ++k) {
            if (winner + k < FNeurons.size())
                FNeurons[winner + k].MoveToward(sample, FPowers[k], 1 << (AlphaShift + PowerShift));
            if (winner >= k)
                FNeurons[winner - k].MoveToward(sample, FPowers[k], 1 << (AlphaShift + PowerShift));
        }
    }

    std::vector<TNeuron> FNeurons;
    std::vector<int> FPowers; ///< How far a neighbour at each distance follows the winner.
};

/// Finds the nearest palette entry, searching outward from the entries of the same green.
class TNearestColor : public TColorMapper {
public:
    explicit TNearestColor(const std::vector<TRGB>& palette) {
        for (size_t i = 0; i < palette.size(); ++i)
            FEntries.push_back({palette[i], uint8_t(i)});
        const auto green = [](const TEntry& entry) { return entry.Color.g; };
        std::ranges::stable_sort(FEntries, {}, green);
        for (size_t level = 0; level < FStartOfGreen.size(); ++level)
            FStartOfGreen[level] = size_t(std::ranges::lower_bound(FEntries, level, {}, green) - FEntries.begin());
    }

    uint8_t IndexOf(TRGB color) const override {
        int least = INT_MAX;
        uint8_t index = 0;
        const auto canBeNearer = [&](size_t position) {
            if (position >= FEntries.size())
                return false;
            const TEntry& entry = FEntries[position];
            const int greenDistance = std::abs(entry.Color.g - color.g);
            const int distance = greenDistance + std::abs(entry.Color.b - color.b) + std::abs(entry.Color.r - color.r);
            if (distance < least) {
                least = distance;
                index = entry.Index;
            }
            return greenDistance < least;
        };
        bool goesUp = true;
        bool goesDown = true;
        for (size_t up = FStartOfGreen[color.g], down = up - 1; goesUp || goesDown; ++up, --down) {
            goesUp = goesUp && canBeNearer(up);
            goesDown = goesDown && canBeNearer(down);
        }
        return index;
    }

private:
    struct TEntry {
        TRGB Color;
        uint8_t Index;
    };

    std::vector<TEntry> FEntries;
    std::array<size_t, 256> FStartOfGreen{};
};

} // namespace

std::unique_ptr<TColorMapper> NeuQuantNetwork(const TIEBitmap& source, int colorCount, int quality,
                                              std::vector<TRGB>& palette) {
    TNetwork network(colorCount);
    network.Learn(source, SamplingFactor(int64_t(source.Width()) * source.Height(), quality));
    network.AppendColors(palette);
    return std::make_unique<TNearestColor>(palette);
}
