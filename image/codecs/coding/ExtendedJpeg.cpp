#include "image/codecs/coding/ExtendedJpeg.h"

#include "base/Limits.h"
#include "image/codecs/coding/JpegMarkers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Jpeg;

namespace {

constexpr int Precision = 12;
constexpr int Side = 8;
constexpr int BlockSize = Side * Side;
constexpr int TableCount = 4;

using TBlock = std::array<float, BlockSize>;

/// T.81 figure A.6: the places of a block's coefficients, in the order in which they are coded.
constexpr auto ZigZag = [] {
    std::array<uint8_t, BlockSize> places{};
    auto next = places.begin();
    for (int diagonal = 0; diagonal < 2 * Side - 1; ++diagonal) {
        for (int i = std::max(diagonal - Side + 1, 0); i <= std::min(diagonal, Side - 1); ++i)
            *next++ = uint8_t(diagonal % 2 ? i * Side + diagonal - i : (diagonal - i) * Side + i);
    }
    return places;
}();

/// T.81 A.3.3 along the columns, which become the rows. Done twice, it is the whole inverse transform.
TBlock TransformAndTranspose(const TBlock& in) {
    static const TBlock waves = [] {
        TBlock values;
        for (int i = 0; i < BlockSize; ++i) {
            const double angle = (2 * (i % Side) + 1) * (i / Side) * std::numbers::pi / (2 * Side);
            values[i] = float(i < Side ? std::sqrt(1.0 / Side) : std::cos(angle) / 2);
        }
        return values;
    }();
    TBlock out{};
    for (int i = 0; i < BlockSize; ++i) {
        for (int place = 0; place < Side; ++place)
            out[i % Side * Side + place] += in[i] * waves[i / Side * Side + place];
    }
    return out;
}

/// Reads the segments of one image in order.
class TDecoder {
public:
    explicit TDecoder(TBytes coded) : FIn(coded, TByteOrder::Big) {}

    TJpegSamples Decode() {
        while (const auto segment = NextSegment(FIn)) {
            TByteReader data(segment->Data, TByteOrder::Big);
            if (segment->Code == ExtendedFrame)
                ReadFrame(data);
            else if (segment->Code == QuantizationTables)
                ReadQuantizationTables(data);
            else if (segment->Code == HuffmanTables)
                ReadHuffmanTables(data);
            else if (segment->Code == RestartInterval)
                FRestartInterval = data.U16();
            else if (segment->Code == StartOfScan)
                return DecodeScan(data.At(2).U8());
        }
        ThrowDamaged();
    }

private:
    void ReadFrame(TByteReader& in) {
        if (in.U8() != Precision)
            ThrowDamaged();
        FImage.Precision = Precision;
        FImage.Height = in.U16();
        FImage.Width = in.U16();
        FImage.Components = in.U8();
        if (FImage.Components != 1)
            throw EFormatError("Colour JPEG data of 12 bits is not supported.");
        in.Skip(2); // The component's id, and its sampling, which means nothing where it is the only one.
        FQuantizationIndex = in.U8() % TableCount;
    }

    void ReadQuantizationTables(TByteReader& in) {
        while (!in.AtEnd()) {
            const uint8_t sizeAndIndex = in.U8();
            for (float& step : FSteps[sizeAndIndex % TableCount])
                step = sizeAndIndex >> 4 ? in.U16() : in.U8();
        }
    }

    void ReadHuffmanTables(TByteReader& in) {
        while (!in.AtEnd()) {
            const uint8_t kindAndIndex = in.U8();
            (kindAndIndex >> 4 ? FAcTables : FDcTables)[kindAndIndex % TableCount].Read(in);
        }
    }

    TJpegSamples DecodeScan(uint8_t tables) {
        const THuffmanTable& dc = FDcTables[(tables >> 4) % TableCount];
        const THuffmanTable& ac = FAcTables[tables % TableCount];
        const int64_t pixels = int64_t(FImage.Width) * FImage.Height;
        if (!dc.IsDefined() || !ac.IsDefined() || pixels == 0 || pixels > Limits::MaxPixels)
            ThrowDamaged();
        const int across = (FImage.Width + Side - 1) / Side;
        const int blocks = across * ((FImage.Height + Side - 1) / Side);
        FIn.Require(blocks / 4); // Every block takes at least two bits.
        FImage.Samples.resize(pixels);
        const int intervalBlocks = FRestartInterval ? FRestartInterval : blocks;
        for (int first = 0; first < blocks; first += intervalBlocks) {
            const std::vector<uint8_t> interval = ReadInterval(FIn);
            THighFirstReader bits(interval);
            int64_t mean = 0;
            for (int block = first; block < std::min(first + intervalBlocks, blocks); ++block) {
                mean += dc.ReadDifference(bits);
                Store(ReadCoefficients(bits, ac, mean), block % across * Side, block / across * Side);
            }
        }
        return std::move(FImage);
    }

    /// T.81 F.2.2.2: each symbol is a count of zeros, and the size of the number after them.
    TBlock ReadCoefficients(THighFirstReader& bits, const THuffmanTable& table, int64_t mean) const {
        constexpr uint8_t EndOfBlock = 0;
        const TBlock& steps = FSteps[FQuantizationIndex];
        TBlock coefficients{float(mean) * steps[0]};
        for (int i = 1; i < BlockSize; ++i) {
            const uint8_t symbol = table.ReadSymbol(bits);
            if (symbol == EndOfBlock)
                break;
            i += symbol >> 4;
            if (i >= BlockSize)
                ThrowDamaged();
            coefficients[ZigZag[i]] = float(ReadSigned(bits, symbol & 15)) * steps[i];
        }
        if (bits.Overran())
            ThrowDamaged();
        return coefficients;
    }

    void Store(const TBlock& coefficients, int left, int top) {
        constexpr float Middle = 1 << (Precision - 1);
        const TBlock levels = TransformAndTranspose(TransformAndTranspose(coefficients));
        for (int y = 0; y < std::min(Side, FImage.Height - top); ++y) {
            uint16_t* row = &FImage.Samples[size_t(top + y) * FImage.Width + left];
            for (int x = 0; x < std::min(Side, FImage.Width - left); ++x)
                row[x] = uint16_t(std::clamp(levels[y * Side + x] + Middle + 0.5f, 0.0f, 2 * Middle - 1));
        }
    }

    TByteReader FIn;
    TJpegSamples FImage;
    std::array<TBlock, TableCount> FSteps{}; ///< In the order of coding.
    std::array<THuffmanTable, TableCount> FDcTables;
    std::array<THuffmanTable, TableCount> FAcTables;
    int FQuantizationIndex = 0;
    int FRestartInterval = 0;
};

} // namespace

bool IsExtendedJPEG(TBytes coded) {
    TByteReader in(coded, TByteOrder::Big);
    while (const auto segment = NextSegment(in)) {
        if (IsFrame(segment->Code))
            return segment->Code == ExtendedFrame && TByteReader(segment->Data).U8() == Precision;
    }
    return false;
}

TJpegSamples DecodeExtendedJPEG(TBytes coded) {
    return TDecoder(coded).Decode();
}
