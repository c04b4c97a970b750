#include "image/codecs/tiff/OldJpeg.h"

#include "image/codecs/Reading.h"
#include "image/codecs/coding/JpegMarkers.h"

#include <numeric>

using namespace Tiff;

namespace {

constexpr int QuantizationTableSize = 64;
constexpr int CodeLengthCount = 16;

bool StartsWithMarker(TBytes data, uint8_t code) {
    return data.size() >= 2 && data[0] == Jpeg::MarkerPrefix && data[1] == code;
}

/// The segments at the start of `data`, up to and including a scan header.
struct TLeadingSegments {
    size_t Size = 0;
    bool HasFrame = false;
    bool HasScan = false;

    explicit TLeadingSegments(TBytes data) {
        TByteReader in(data, TByteOrder::Big);
        while (!HasScan && !in.AtEnd() && in.PeekU8() == Jpeg::MarkerPrefix) {
            const auto segment = Jpeg::NextSegment(in);
            if (!segment)
                break;
            Size = in.Position();
            HasFrame |= Jpeg::IsFrame(segment->Code);
            HasScan = segment->Code == Jpeg::StartOfScan;
        }
    }
};

void WriteTablesFromTags(TByteWriter& out, const TTiffPage& page, int component, int number) {
    const auto table = [&](uint16_t tag) {
        return page.Directory.File().At(
            page.Directory.ReadInteger(tag, component, page.Directory.ReadInteger(tag, 0, -1)));
    };
    TByteWriter data;
    data.U8(uint8_t(number)).Bytes(table(JPEGQTables).Bytes(QuantizationTableSize));
    Jpeg::WriteSegment(out, Jpeg::QuantizationTables, AsBytes(data.Take()));
    for (const uint16_t tag : {JPEGDCTables, JPEGACTables}) {
        TByteReader in = table(tag);
        const TBytes counts = in.Bytes(CodeLengthCount);
        data.U8(uint8_t((tag - JPEGDCTables) << 4 | number)).Bytes(counts);
        data.Bytes(in.Bytes(std::accumulate(counts.begin(), counts.end(), 0)));
    }
    Jpeg::WriteSegment(out, Jpeg::HuffmanTables, AsBytes(data.Data()));
}

void WriteFrameFromTags(TByteWriter& out, const TTiffPage& page, int plane) {
    TByteWriter frame(TByteOrder::Big);
    frame.U8(8).U16(uint16_t(page.BlockHeight)).U16(uint16_t(page.BlockWidth)).U8(uint8_t(page.SamplesPerPlane()));
    for (int number = 0; number < page.SamplesPerPlane(); ++number) {
        WriteTablesFromTags(out, page, plane + number, number);
        const bool isLuma = number == 0 && !page.IsPlanar;
        frame.U8(uint8_t(number + 1)).U8(isLuma ? uint8_t(page.SubsamplingX << 4 | page.SubsamplingY) : 0x11);
        frame.U8(uint8_t(number));
    }
    Jpeg::WriteSegment(out, Jpeg::BaselineFrame, AsBytes(frame.Data()));
    if (const int interval = page.Directory.ReadInt(JPEGRestartInterval, 0))
        Jpeg::WriteSegment(out, Jpeg::RestartInterval,
                           AsBytes(TByteWriter(TByteOrder::Big).U16(uint16_t(interval)).Data()));
}

/// A scan of all components of the frame in `out`. Each uses the tables that have the number of its quantization
/// table.
void WriteScanHeader(TByteWriter& out) {
    constexpr int ComponentCountPosition = 5;
    TByteWriter scan;
    TByteReader in(AsBytes(out.Data()), TByteOrder::Big);
    while (const auto segment = Jpeg::NextSegment(in)) {
        if (!Jpeg::IsFrame(segment->Code))
            continue;
        TByteReader frame = TByteReader(segment->Data).At(ComponentCountPosition);
        scan.U8(frame.U8());
        while (frame.Remaining() >= 3) {
            const TBytes component = frame.Bytes(3);
            scan.U8(component[0]).U8(uint8_t(component[2] * 0x11));
        }
    }
    scan.U8(0).U8(QuantizationTableSize - 1).U8(0);
    Jpeg::WriteSegment(out, Jpeg::StartOfScan, AsBytes(scan.Data()));
}

} // namespace

QByteArray OldJpegStream(const TTiffPage& page, int plane, int64_t index) {
    const int64_t position = page.Directory.ReadInteger(JPEGInterchangeFormat, 0, 0);
    const TBytes interchange = position > 0 ? page.Directory.File().At(position).Rest() : TBytes();
    const TLeadingSegments header(interchange);
    TBytes data = page.BlockData(plane, index);
    if (StartsWithMarker(data, Jpeg::StartOfImage) && TLeadingSegments(data).HasScan)
        return ToByteArray(data);

    TByteWriter out(TByteOrder::Big);
    if (header.HasFrame)
        out.Bytes(interchange.first(header.Size));
    else
        WriteFrameFromTags(out.U8(Jpeg::MarkerPrefix).U8(Jpeg::StartOfImage), page, plane);
    if (!header.HasScan) {
        const TBytes first = page.BlockData(plane, 0);
        if (StartsWithMarker(first, Jpeg::StartOfScan))
            out.Bytes(first.first(TLeadingSegments(first).Size));
        else
            WriteScanHeader(out);
    }
    if (StartsWithMarker(data, Jpeg::StartOfScan))
        data = data.subspan(TLeadingSegments(data).Size);
    else if (data.size() >= 2 && data[0] == Jpeg::MarkerPrefix && Jpeg::IsRestart(data[1]))
        data = data.subspan(2);
    return out.Bytes(data).Take();
}
