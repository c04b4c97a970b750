#include "image/codecs/coding/LosslessJpeg.h"

#include "image/codecs/coding/JpegMarkers.h"

#include <algorithm>

using namespace Jpeg;

namespace {

constexpr int MaxComponents = 4;

/// T.81 table H.1.
int Predict(int selection, int left, int above, int aboveLeft) {
    const int predictions[] = {left,
                               above,
                               aboveLeft,
                               left + above - aboveLeft,
                               left + ((above - aboveLeft) >> 1),
                               above + ((left - aboveLeft) >> 1),
                               (left + above) >> 1};
    return predictions[selection - 1];
}

/// Reads the segments of one image in order.
class TDecoder {
public:
    explicit TDecoder(TBytes coded) : FIn(coded, TByteOrder::Big) {}

    TJpegSamples Decode() {
        while (FImage.Components == 0 || FDoneComponents < FImage.Components) {
            const auto segment = NextSegment(FIn);
            if (!segment)
                ThrowDamaged();
            TByteReader data(segment->Data, TByteOrder::Big);
            if (segment->Code == LosslessFrame)
                ReadFrame(data);
            else if (segment->Code == HuffmanTables)
                ReadTables(data);
            else if (segment->Code == RestartInterval)
                FRestartInterval = data.U16();
            else if (segment->Code == StartOfScan)
                DecodeScan(ReadScanHeader(data));
        }
        return std::move(FImage);
    }

private:
    struct TScanComponent {
        int Index;
        const THuffmanTable* Table;
    };

    struct TScan {
        std::vector<TScanComponent> Components;
        int Selection = 0;
        int PointTransform = 0;
    };

    void ReadFrame(TByteReader& in) {
        constexpr uint8_t NotSubsampled = 0x11;
        FImage.Precision = in.U8();
        FImage.Height = in.U16();
        FImage.Width = in.U16();
        FImage.Components = in.U8();
        const uint64_t count = uint64_t(FImage.Width) * FImage.Height * FImage.Components;
        if (!FIds.empty() || FImage.Precision < 2 || FImage.Precision > 16 || count == 0 ||
            FImage.Components > MaxComponents)
            ThrowDamaged();
        for (int i = 0; i < FImage.Components; ++i) {
            const TBytes component = in.Bytes(3);
            FIds.push_back(component[0]);
            if (component[1] != NotSubsampled && FImage.Components > 1)
                throw EFormatError("Subsampled lossless JPEG data is not supported.");
        }
        FIn.Require(count / 8); // Every sample takes at least a bit.
        FImage.Samples.resize(count);
    }

    void ReadTables(TByteReader& in) {
        while (!in.AtEnd())
            FTables[in.U8() % FTables.size()].Read(in);
    }

    TScan ReadScanHeader(TByteReader& in) {
        TScan scan;
        for (int count = in.U8(); count > 0; --count) {
            const auto id = std::ranges::find(FIds, in.U8());
            const THuffmanTable& own = FTables[(in.U8() >> 4) % FTables.size()];
            // Some writers name a table for each component and store only the first.
            const THuffmanTable& table = own.IsDefined() ? own : FTables[0];
            if (id == FIds.end() || !table.IsDefined() || ++FDoneComponents > FImage.Components)
                ThrowDamaged();
            scan.Components.push_back({int(id - FIds.begin()), &table});
        }
        scan.Selection = in.U8();
        in.Skip(1);
        scan.PointTransform = in.U8() & 15;
        if (scan.Components.empty() || scan.Selection < 1 || scan.Selection > 7 ||
            scan.PointTransform >= FImage.Precision)
            ThrowDamaged();
        return scan;
    }

    void DecodeScan(const TScan& scan) {
        const int intervalRows = FRestartInterval ? std::max(FRestartInterval / FImage.Width, 1) : FImage.Height;
        for (int top = 0; top < FImage.Height; top += intervalRows) {
            const std::vector<uint8_t> interval = ReadInterval(FIn);
            THighFirstReader bits(interval);
            for (int y = top; y < std::min(top + intervalRows, FImage.Height); ++y)
                DecodeRow(scan, bits, y, y == top);
        }
        for (const TScanComponent& component : scan.Components) {
            for (size_t i = component.Index; i < FImage.Samples.size(); i += FImage.Components)
                FImage.Samples[i] = uint16_t(FImage.Samples[i] << scan.PointTransform);
        }
    }

    void DecodeRow(const TScan& scan, THighFirstReader& bits, int y, bool isFirst) {
        const ptrdiff_t left = -FImage.Components;
        const ptrdiff_t above = left * FImage.Width;
        uint16_t* pixel = &FImage.Samples[y * -above];
        for (int x = 0; x < FImage.Width; ++x, pixel -= left) {
            for (const TScanComponent& component : scan.Components) {
                uint16_t* sample = pixel + component.Index;
                int prediction = 1 << (FImage.Precision - scan.PointTransform - 1);
                if (x > 0 && !isFirst)
                    prediction = Predict(scan.Selection, sample[left], sample[above], sample[above + left]);
                else if (x > 0 || !isFirst)
                    prediction = sample[isFirst ? left : above];
                *sample = uint16_t(prediction + component.Table->ReadDifference(bits));
            }
        }
        if (bits.Overran())
            ThrowDamaged();
    }

    TByteReader FIn;
    TJpegSamples FImage;
    std::vector<uint8_t> FIds;
    std::array<THuffmanTable, MaxComponents> FTables;
    int FRestartInterval = 0;
    int FDoneComponents = 0;
};

} // namespace

TJpegSamples DecodeLosslessJPEG(TBytes coded) {
    return TDecoder(coded).Decode();
}
