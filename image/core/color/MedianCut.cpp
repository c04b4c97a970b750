#include "image/core/color/MedianCut.h"

#include "base/Rounding.h"
#include "image/core/bitmap/PixelConversion.h"

namespace {

constexpr int CellBits = 5;
constexpr int Levels = 1 << CellBits;
constexpr int CellCount = Levels * Levels * Levels;
constexpr int Channels = 3;

/// Red, green and blue.
using TCell = std::array<int, Channels>;

/// The pixels of an image that fall into one cell of the colour cube.
struct TBin {
    TCell Cell{};
    int64_t Count = 0;
    std::array<int64_t, Channels> Sum{}; ///< Of their exact colours.
};

/// Running sums over bins, from which their spread follows.
struct TMoments {
    double Count = 0;
    std::array<double, Channels> Sum{};
    double Squares = 0;

    void Add(const TBin& bin, double sign = 1) {
        const double weight = sign * double(bin.Count);
        Count += weight;
        for (size_t c = 0; c < Channels; ++c) {
            Sum[c] += weight * bin.Cell[c];
            Squares += weight * bin.Cell[c] * bin.Cell[c];
        }
    }

    /// The sum of the squared distances from the mean.
    double Error() const { return Squares - (Sum[0] * Sum[0] + Sum[1] * Sum[1] + Sum[2] * Sum[2]) / Count; }
};

struct TBox {
    std::span<TBin> Bins;
    TMoments Moments;

    explicit TBox(std::span<TBin> bins) : Bins(bins) {
        for (const TBin& bin : bins)
            Moments.Add(bin);
    }

    double Error() const { return Bins.size() > 1 ? Moments.Error() : 0; }
};

size_t CellIndex(const TCell& cell) {
    return size_t((cell[0] * Levels + cell[1]) * Levels + cell[2]);
}

TCell CellOf(TRGB color) {
    constexpr int Shift = 8 - CellBits;
    return {color.r >> Shift, color.g >> Shift, color.b >> Shift};
}

std::vector<TBin> CountColors(const TIEBitmap& source) {
    std::vector<TBin> bins(CellCount);
    TRgbRows rows(source);
    for (int y = 0; y < source.Height(); ++y) {
        for (const TRGB color : std::span(rows[y], size_t(source.Width()))) {
            TBin& bin = bins[CellIndex(CellOf(color))];
            bin = {CellOf(color), bin.Count + 1, {bin.Sum[0] + color.r, bin.Sum[1] + color.g, bin.Sum[2] + color.b}};
        }
    }
    std::erase_if(bins, [](const TBin& bin) { return bin.Count == 0; });
    return bins;
}

void SortAlong(std::span<TBin> bins, size_t channel) {
    std::ranges::sort(bins, {}, [=](const TBin& bin) { return bin.Cell[channel]; });
}

/// Divides a box of several bins by the plane that leaves the least error.
std::pair<TBox, TBox> Split(const TBox& box) {
    double leastError = INFINITY;
    size_t bestChannel = 0;
    size_t bestCount = 1;
    for (size_t channel = 0; channel < Channels; ++channel) {
        SortAlong(box.Bins, channel);
        TMoments first;
        TMoments second = box.Moments;
        for (size_t count = 1; count < box.Bins.size(); ++count) {
            const TBin& last = box.Bins[count - 1];
            first.Add(last);
            second.Add(last, -1);
            if (last.Cell[channel] != box.Bins[count].Cell[channel] && first.Error() + second.Error() < leastError)
                std::tie(leastError, bestChannel, bestCount) =
                    std::tuple(first.Error() + second.Error(), channel, count);
        }
    }
    SortAlong(box.Bins, bestChannel);
    return {TBox(box.Bins.first(bestCount)), TBox(box.Bins.subspan(bestCount))};
}

TRGB MeanColor(const TBox& box) {
    const auto mean = [&](size_t channel) {
        double sum = 0;
        for (const TBin& bin : box.Bins)
            sum += double(bin.Sum[channel]);
        return LimitByte(Round(sum / box.Moments.Count));
    };
    return PackRGB(mean(0), mean(1), mean(2));
}

/// The box of every cell. Colours that the image does not have give the first entry.
class TCellMap : public TColorMapper {
public:
    std::array<uint8_t, CellCount> Boxes{};

    uint8_t IndexOf(TRGB color) const override { return Boxes[CellIndex(CellOf(color))]; }
};

} // namespace

std::unique_ptr<TColorMapper> MedianCutQuantizer(const TIEBitmap& source, int colorCount, std::vector<TRGB>& palette) {
    std::vector<TBin> bins = CountColors(source);
    std::vector<TBox> boxes = {TBox(bins)};
    while (std::ssize(boxes) < colorCount) {
        TBox& worst = *std::ranges::max_element(boxes, {}, &TBox::Error);
        if (worst.Error() <= 0)
            break;
        const auto [first, second] = Split(worst);
        worst = first;
        boxes.push_back(second);
    }
    auto map = std::make_unique<TCellMap>();
    for (const TBox& box : boxes) {
        for (const TBin& bin : box.Bins)
            map->Boxes[CellIndex(bin.Cell)] = uint8_t(palette.size());
        palette.push_back(MeanColor(box));
    }
    return map;
}
