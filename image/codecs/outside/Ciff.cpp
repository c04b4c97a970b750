#include "image/codecs/outside/Ciff.h"

#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/tiff/IfdReader.h"

namespace {

enum TKind : uint16_t {
    Description = 0x0805,
    MakeAndModel = 0x080A,
    Firmware = 0x080B,
    ShotInfo = 0x102A,
    CameraSettings = 0x102D,
    ImageInfo = 0x1810,
    LargePreview = 0x2007,
    SmallPreview = 0x2008,
};

constexpr uint16_t KindMask = 0x3FFF;
constexpr int MaxRecordsPerHeap = 256;
constexpr size_t MaxRecords = 4096;
constexpr int MaxDepth = 8;

struct TRecord {
    uint16_t Kind;
    TByteReader Data;
};

void ReadHeap(const TByteReader& heap, int depth, std::vector<TRecord>& records) {
    const auto isHeap = [](uint16_t kind) { return kind >> 11 == 5 || kind >> 11 == 6; };
    TByteReader table = heap.At(heap.At(heap.Size() - 4).U32());
    for (int count = std::min<int>(table.U16(), MaxRecordsPerHeap); count > 0 && records.size() < MaxRecords; --count) {
        const uint16_t tag = table.U16();
        const TByteReader fields = table.Sub(8);
        const bool isInRecord = tag >> 14 == 1;
        const TRecord record{uint16_t(tag & KindMask),
                             isInRecord ? fields : heap.Slice(fields.At(4).U32(), fields.At(0).U32())};
        records.push_back(record);
        if (isHeap(record.Kind) && depth < MaxDepth)
            ReadHeap(record.Data, depth + 1, records);
    }
}

/// The records of all heaps, up to any damage.
std::vector<TRecord> ReadRecords(TBytes data) {
    std::vector<TRecord> records;
    try {
        TByteReader in(data, StartsWith(data, "MM") ? TByteOrder::Big : TByteOrder::Little);
        in.Skip(2);
        const uint32_t headerSize = in.U32();
        if (StartsWith(in.Rest(), "HEAPCCDR"))
            ReadHeap(in.Slice(headerSize, in.Size() - headerSize), 0, records);
    } catch (const EFormatError&) {
        // The records before it still count.
    }
    return records;
}

/// `prefers` compares the widths of two previews.
TIEBitmap DecodePreview(const std::vector<TRecord>& records, auto prefers) {
    try {
        TBytes best;
        for (const auto& [kind, data] : records) {
            if ((kind == LargePreview || kind == SmallPreview) &&
                (best.empty() || prefers(JPEGImageSize(data.Data()).width(), JPEGImageSize(best).width())))
                best = data.Data();
        }
        return DecodeJPEG(best).Converted(ie24RGB);
    } catch (const EFormatError&) {
        return {};
    }
}

/// The two records that Canon's JPEG files have as tags of their maker note.
TMakerNote BuildMakerNote(const std::vector<TRecord>& records) {
    TByteWriter out(records.front().Data.Order());
    std::map<uint16_t, TBytes> tags;
    for (const auto& [kind, data] : records) {
        if ((kind == ShotInfo || kind == CameraSettings) && data.Size() > 4)
            tags[kind == ShotInfo ? 4 : 1] = data.Data();
    }
    out.U16(uint16_t(tags.size()));
    size_t position = 2 + 12 * tags.size() + 4;
    for (const auto& [tag, bytes] : tags)
        out.U16(tag)
            .U16(uint16_t(ttShort))
            .U32(uint32_t(bytes.size() / 2))
            .U32(uint32_t(std::exchange(position, position + bytes.size())));
    out.U32(0);
    for (const auto& [tag, bytes] : tags)
        out.Bytes(bytes);
    return tags.empty() ? TMakerNote() : TMakerNote{out.Data(), out.Order()};
}

} // namespace

bool CRWReadParams(TBytes data, TIOParamsVals& params) {
    const std::vector<TRecord> records = ReadRecords(data);
    if (records.empty())
        return false;
    for (const auto& [kind, in] : records) {
        const auto text = [data = in.Data()](int index) { return ToByteArray(data).split('\0').value(index); };
        if (kind == Description) {
            params.EXIF_ImageDescription = text(0);
        } else if (kind == MakeAndModel) {
            params.EXIF_Make = text(0);
            params.EXIF_Model = text(1);
        } else if (kind == Firmware) {
            params.EXIF_Software = text(0);
        } else if (kind == ImageInfo && in.Size() >= 8) {
            params.EXIF_ExifImageWidth = in.At(0).I32();
            params.EXIF_ExifImageHeight = in.At(4).I32();
        }
    }
    params.EXIF_HasEXIFData = true;
    params.EXIF_MakerNote = BuildMakerNote(records);
    params.EXIF_Bitmap = DecodePreview(records, std::less());
    return true;
}

TIEBitmap CRWLoadEmbeddedJPEG(TBytes data) {
    return DecodePreview(ReadRecords(data), std::greater());
}
