#include "base/Parallel.h"
#include "image/codecs/Reading.h"
#include "image/codecs/coding/BitStreams.h"
#include "image/codecs/tiff/TiffBlock.h"

#include <QFloat16>
#include <mutex>
#include <numeric>

using namespace Tiff;

namespace {

/// Turns rows of samples into pixels. It is shared by all threads.
class TPixelLayout {
public:
    explicit TPixelLayout(const TTiffPage& page)
        : FPage(page), FPhotometric(TTiffBlock::DecodedPhotometric(page)), FColorMap(page.ColorMap()) {
        const int bits = page.Bits;
        const bool isFloat = page.SampleFormat == TSampleFormat::Float;
        const bool canRead = isFloat ? bits == 16 || bits == 24 || bits == 32 || bits == 64 : bits >= 1 && bits <= 32;
        if (!canRead || page.Samples < ColorSamples() || (FPhotometric == TPhotometric::Palette && FColorMap.empty()))
            ThrowUnsupported("TIFF");
        FindAlpha();
        if (page.Directory.ReadString(Software).startsWith("Look@Molli v1.1") && bits == 16)
            FUnusedHighBits = 4;
    }

    void Allocate(TIEBitmap& bitmap) const {
        bitmap.Allocate(FPage.Width, FPage.Height, PixelFormat());
        if (bitmap.PixelFormat() == ie8p) {
            std::ranges::copy(FColorMap, bitmap.Palette.begin());
            bitmap.PaletteUsed = int(FColorMap.size());
        }
        if (FAlphaSample)
            bitmap.AllocateAlphaChannel();
    }

    bool IsBilevel() const { return IsGray() && FPage.Bits == 1 && FPage.Samples == 1; }
    bool IsDeep() const { return FPage.Bits > 8; }

    /// Whether rows can be stored without going through ReadSamples.
    bool HasPlainBytes() const { return FPage.Bits == 8 && !FPage.IsPlanar; }

    void StoreBits(TBytes row, int left, int count, uint8_t* out) const {
        const bool inverts = FPhotometric == TPhotometric::WhiteIsZero;
        if (left % 8 == 0) {
            const std::span<uint8_t> bytes(out + left / 8, PackedSize(count, 1));
            std::copy_n(row.begin(), bytes.size(), bytes.begin());
            if (inverts)
                InvertBytes(bytes);
            return;
        }
        for (int x = 0; x < count; ++x)
            SetBit(out, left + x, GetBit(row.data(), x) != inverts);
    }

    /// Reads `count` samples into every `stride`th place, scaled to the range of TSample unless they are indices.
    template <class TSample> void ReadSamples(TBytes row, size_t count, TSample* out, size_t stride) const {
        constexpr int OutBits = 8 * sizeof(TSample);
        constexpr uint32_t Largest = std::numeric_limits<TSample>::max();
        const int bits = FPage.Bits;
        // Single bytes that are marked as signed are meant as levels all the same.
        const uint32_t sign = FPage.SampleFormat == TSampleFormat::Signed && IsDeep() ? 1u << (bits - 1) % 32 : 0;
        const auto readEach = [&](auto read) {
            for (size_t i = 0; i < count; ++i)
                out[i * stride] = TSample(read());
        };
        THighFirstReader in(row);
        TByteReader whole(row, TByteOrder::Big);
        if (FPage.SampleFormat == TSampleFormat::Float)
            readEach([&] { return Level(ReadFloat(whole, bits)) * Largest + 0.5; });
        else if (FPhotometric == TPhotometric::Palette)
            readEach([&] { return in.Read(bits); });
        else if (bits >= OutBits)
            readEach([&] { return (in.Read(bits) ^ sign) >> (bits - OutBits) << FUnusedHighBits; });
        else
            readEach([&] { return (in.Read(bits) ^ sign) * Largest / ((1u << bits) - 1); });
    }

    /// The value of a sample that leaves it out: opaque, no colour difference, or none of the colour or ink.
    template <class TSample> TSample Neutral(int sample) const {
        if (FAlphaSample && sample == FAlphaSample)
            return std::numeric_limits<TSample>::max();
        if (FPhotometric == TPhotometric::YCbCr && (sample == 1 || sample == 2))
            return TSample(std::numeric_limits<TSample>::max() / 2 + 1);
        return 0;
    }

    template <class TSample> void Store(const TSample* samples, int left, int y, int count, TIEBitmap& bitmap) const {
        uint8_t* out = bitmap.ScanLine(y) + int64_t(left) * bitmap.BitCount() / 8;
        const size_t stride = FPage.Samples;
        const auto storeEach = [=]<class TPixel>(TPixel* pixels, auto pixelOf) {
            for (int x = 0; x < count; ++x)
                pixels[x] = pixelOf(samples + x * stride);
        };
        StoreColors<TSample>(out, storeEach);
        if (!FAlphaSample)
            return;
        uint8_t* alpha = bitmap.AlphaChannelOpt()->ScanLine(y) + left;
        storeEach(alpha, [this](const TSample* s) { return High(s[FAlphaSample]); });
        if (FIsPremultiplied)
            Unpremultiply(reinterpret_cast<TSample*>(out), samples + FAlphaSample, count);
    }

private:
    static double Level(double value) { return value > 0 ? std::min(value, 1.0) : 0; }

    static double ReadFloat(TByteReader& in, int bits) {
        if (bits == 24)
            return ReadFloat24(in);
        return bits == 64 ? in.F64() : bits == 32 ? in.F32() : float(std::bit_cast<qfloat16>(in.U16()));
    }

    /// As image editors write it: a sign, 7 bits of exponent less 63, and 16 of fraction.
    static double ReadFloat24(TByteReader& in) {
        const uint32_t high = in.U8();
        const uint32_t fraction = in.U16();
        const int exponent = int(high & 0x7F);
        const double sign = high & 0x80 ? -1 : 1;
        if (exponent == 0x7F)
            return fraction ? 0 : sign * HUGE_VAL;
        if (exponent == 0)
            return sign * std::ldexp(fraction / 65536.0, 1 - 63);
        return sign * std::ldexp(1 + fraction / 65536.0, exponent - 63);
    }

    template <class TSample> static uint8_t High(TSample sample) { return uint8_t(sample >> 8 * (sizeof sample - 1)); }

    bool IsGray() const { return FPhotometric <= TPhotometric::BlackIsZero; }
    bool IsPackedRGB() const { return FPhotometric == TPhotometric::RGB && FPage.Samples == 1; }

    int ColorSamples() const {
        if (IsGray() || IsPackedRGB() || FPhotometric == TPhotometric::Palette)
            return 1;
        return FPhotometric == TPhotometric::CMYK ? 4 : 3;
    }

    TIEPixelFormat PixelFormat() const {
        switch (FPhotometric) {
        case TPhotometric::WhiteIsZero:
        case TPhotometric::BlackIsZero:
            return IsBilevel() ? ie1g : IsDeep() ? ie16g : ie8g;
        case TPhotometric::RGB:
            return IsDeep() && !IsPackedRGB() ? ie48RGB : ie24RGB;
        case TPhotometric::Palette:
            return IsDeep() ? ie24RGB : ie8p;
        case TPhotometric::CMYK:
            return ieCMYK;
        case TPhotometric::YCbCr:
            return ie24RGB;
        case TPhotometric::CIELab:
            return ieCIELab;
        default:
            ThrowUnsupported("TIFF");
        }
    }

    /// The first extra sample that is declared as alpha, or else the only one, unless that can be a further ink.
    void FindAlpha() {
        const int extras = FPage.Samples - ColorSamples();
        for (int extra = 0; extra < extras && !FAlphaSample; ++extra) {
            const auto kind = TExtraSample(FPage.Directory.ReadInteger(ExtraSamples, extra, 0));
            if (kind != TExtraSample::Unspecified || (extras == 1 && FPhotometric != TPhotometric::CMYK))
                FAlphaSample = ColorSamples() + extra;
            FIsPremultiplied =
                kind == TExtraSample::AssociatedAlpha &&
                (FPhotometric == TPhotometric::BlackIsZero || (FPhotometric == TPhotometric::RGB && !IsPackedRGB()));
        }
    }

    template <class TSample> void StoreColors(void* out, auto storeEach) const {
        using S = const TSample*;
        constexpr bool Deep = sizeof(TSample) > 1;
        const auto rgb = static_cast<TRGB*>(out);
        if (FPhotometric == TPhotometric::WhiteIsZero)
            storeEach(static_cast<TSample*>(out), [](S s) { return TSample(~s[0]); });
        else if (IsGray() || (FPhotometric == TPhotometric::Palette && !Deep))
            storeEach(static_cast<TSample*>(out), [](S s) { return s[0]; });
        else if (FPhotometric == TPhotometric::Palette)
            storeEach(rgb, [this](S s) { return FColorMap[s[0] % FColorMap.size()]; });
        else if (IsPackedRGB())
            storeEach(rgb, [](S s) { return PackRGB(s[0] >> 7 & 0xF8, s[0] >> 2 & 0xF8, s[0] << 3 & 0xF8); });
        else if (FPhotometric == TPhotometric::RGB && Deep)
            storeEach(static_cast<TRGB48*>(out), [](S s) { return TRGB48{s[0], s[1], s[2]}; });
        else if (FPhotometric == TPhotometric::RGB)
            storeEach(rgb, [](S s) { return PackRGB(High(s[0]), High(s[1]), High(s[2])); });
        else if (FPhotometric == TPhotometric::YCbCr)
            storeEach(rgb, [](S s) { return YCbCrToRGB(High(s[0]), High(s[1]), High(s[2])); });
        else if (FPhotometric == TPhotometric::CIELab)
            storeEach(static_cast<TCIELab*>(out), [](S s) {
                return TCIELab{High(s[0]), int8_t(High(s[1])), int8_t(High(s[2]))};
            });
        else
            storeEach(static_cast<TCMYK*>(out), [](S s) {
                return TCMYK{uint8_t(~High(s[0])), uint8_t(~High(s[1])), uint8_t(~High(s[2])), uint8_t(~High(s[3]))};
            });
    }

    template <class TSample> void Unpremultiply(TSample* colors, const TSample* alphas, int count) const {
        constexpr uint32_t Opaque = std::numeric_limits<TSample>::max();
        const size_t channels = ColorSamples();
        for (size_t x = 0; x < size_t(count); ++x) {
            const uint32_t alpha = alphas[x * FPage.Samples];
            if (alpha == 0 || alpha == Opaque)
                continue;
            for (TSample& color : std::span(colors + x * channels, channels))
                color = TSample(std::min(color * Opaque / alpha, Opaque));
        }
    }

    const TTiffPage& FPage;
    TPhotometric FPhotometric;
    std::vector<TRGB> FColorMap;
    int FAlphaSample = 0; ///< 0 when there is none.
    bool FIsPremultiplied = false;
    int FUnusedHighBits = 0; ///< One scanner program stores 12 bits in 16.
};

/// Decodes blocks into the bitmap, on one thread.
template <class TSample> class TBlockPainter {
public:
    TBlockPainter(const TTiffPage& page, const TPixelLayout& layout, TIEBitmap& bitmap)
        : FPage(page), FLayout(layout), FBitmap(bitmap) {
        FPlanes.reserve(page.Planes());
        for (int plane = 0; plane < page.Planes(); ++plane)
            FPlanes.emplace_back(page);
    }

    /// Paints what the data holds of a block, and adds the rest of it to `lost`.
    void Paint(int column, int band, std::vector<QRect>& lost, std::exception_ptr& firstError, TProgressRec& progress) {
        const int left = column * FPage.BlockWidth;
        const int top = band * FPage.BlockHeight;
        const int rows = std::min(FPage.BlockHeight, FPage.Height - top);
        const int width = std::min(FPage.BlockWidth, FPage.Width - left);
        // Planes are mostly stored one after another, so where the data ends early, the later ones reach fewer rows.
        // The rows that any plane reached are painted, with the samples of the others left out.
        FHeld.assign(FPlanes.size(), 0);
        for (int plane = 0; plane < FPage.Planes(); ++plane) {
            try {
                FHeld[plane] = FPlanes[plane].Load(plane, int64_t(band) * FPage.BlocksAcross() + column, rows);
            } catch (const EFormatError&) {
                if (!firstError)
                    firstError = std::current_exception();
            }
        }
        const int held = std::ranges::max(FHeld);
        for (int y = 0; y < held; ++y)
            PaintRow(y, left, top + y, width);
        if (held < rows)
            lost.emplace_back(left, top + held, width, rows - held);
        FLacksPlanes |= std::ranges::min(FHeld) < held;
        progress.Advance(rows);
    }

    bool LacksPlanes() const { return FLacksPlanes; }

private:
    void PaintRow(int row, int left, int y, int count) {
        if (FLayout.IsBilevel())
            return FLayout.StoreBits(FPlanes[0].Row(row), left, count, FBitmap.ScanLine(y));
        if (FLayout.HasPlainBytes())
            return FLayout.Store(FPlanes[0].Row(row).data(), left, y, count, FBitmap);
        FSamples.resize(size_t(count) * FPage.Samples);
        const size_t planes = FPlanes.size();
        for (size_t plane = 0; plane < planes; ++plane) {
            if (row < FHeld[plane]) {
                FLayout.ReadSamples(FPlanes[plane].Row(row), FSamples.size() / planes, &FSamples[plane], planes);
                continue;
            }
            for (size_t i = plane; i < FSamples.size(); i += planes)
                FSamples[i] = FLayout.Neutral<TSample>(int(plane));
        }
        FLayout.Store(FSamples.data(), left, y, count, FBitmap);
    }

    const TTiffPage& FPage;
    const TPixelLayout& FLayout;
    TIEBitmap& FBitmap;
    std::vector<TTiffBlock> FPlanes;
    std::vector<int> FHeld; ///< The rows of the block that each plane holds.
    std::vector<TSample> FSamples;
    bool FLacksPlanes = false;
};

/// A thread takes whole bands of blocks, so no two write to one row. A block that cannot be read costs only itself.
/// Returns the parts that were lost; rethrows the first error when that is all.
template <class TSample>
TPageDamage PaintBands(const TTiffPage& page, const TPixelLayout& layout, TIEBitmap& bitmap, TProgressRec& progress) {
    constexpr int64_t PixelsPerTask = 1 << 20;
    const int64_t grain = PixelsPerTask / (int64_t(page.Width) * page.BlockHeight);
    std::mutex gathering;
    std::vector<QRect> lost;
    bool lacksPlanes = false;
    std::exception_ptr firstError;
    ParallelFor(page.BlocksDown(), grain, [&](int64_t begin, int64_t end) {
        TBlockPainter<TSample> painter(page, layout, bitmap);
        std::vector<QRect> ownLost;
        std::exception_ptr ownError;
        for (int64_t band = begin; band < end; ++band) {
            for (int column = 0; column < page.BlocksAcross(); ++column)
                painter.Paint(column, int(band), ownLost, ownError, progress);
        }
        const std::scoped_lock lock(gathering);
        lost.insert(lost.end(), ownLost.begin(), ownLost.end());
        lacksPlanes |= painter.LacksPlanes();
        if (!firstError)
            firstError = ownError;
    });
    const int64_t lostArea =
        std::transform_reduce(lost.begin(), lost.end(), int64_t(0), std::plus(),
                              [](const QRect& part) { return int64_t(part.width()) * part.height(); });
    if (firstError && lostArea == int64_t(page.Width) * page.Height)
        std::rethrow_exception(firstError);
    if (lostArea == int64_t(page.Width) * page.Height)
        ThrowCutOff();
    return {lost, lacksPlanes};
}

} // namespace

TPageDamage TIFFDecodePage(const TTiffPage& page, TIEBitmap& bitmap, TProgressRec& progress) {
    const TPixelLayout layout(page);
    layout.Allocate(bitmap);
    progress.Start(int64_t(page.Height) * page.BlocksAcross());
    if (layout.IsDeep())
        return PaintBands<uint16_t>(page, layout, bitmap, progress);
    return PaintBands<uint8_t>(page, layout, bitmap, progress);
}
