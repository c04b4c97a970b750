#include "image/codecs/tiff/TagsHandler.h"

#include "base/ByteWriter.h"

#include <algorithm>

using namespace std::string_view_literals;

namespace {

constexpr uint16_t MaxEntries = 256;
constexpr qsizetype MaxNoteSize = 65000;

/// What a note's offsets count from.
enum class TBase { ExifBlock, Note, OwnHeader };

/// How one maker starts its notes.
struct TDevice {
    std::string_view Signature;
    size_t DirectoryPosition;
    TBase Base;
};

constexpr size_t TiffHeaderSize = 8;
constexpr TDevice Devices[] = {
    {"SONY CAM \0\0\0"sv, 12, TBase::ExifBlock},
    {"SONY DSC \0\0\0"sv, 12, TBase::ExifBlock},
    {"Nikon\0\x01"sv, 8, TBase::ExifBlock},
    {"Nikon\0\x02"sv, 18, TBase::OwnHeader},
    {"QVC\0\0\0"sv, 6, TBase::ExifBlock},
    {"EPSON\0\x01\0"sv, 8, TBase::ExifBlock},
    {"Panasonic\0\0\0"sv, 12, TBase::ExifBlock},
    {"FUJIFILM"sv, 12, TBase::Note},
    {"LEICA\0\0\0"sv, 8, TBase::ExifBlock},
    {"OLYMP\0"sv, 8, TBase::ExifBlock},
    {"OLYMPUS\0"sv, 12, TBase::Note},
    {"Apple iOS\0"sv, 14, TBase::Note},
    {""sv, 0, TBase::ExifBlock},
};

} // namespace

TIETagsHandler::TIETagsHandler(const TMakerNote& note) : FNote(note) {
    const TBytes data = AsBytes(note.Data);
    const TDevice& device =
        *std::ranges::find_if(Devices, [&](const TDevice& row) { return StartsWith(data, row.Signature); });
    if (data.size() < device.DirectoryPosition + 2)
        return;
    FCountsFromBlock = device.Base == TBase::ExifBlock;
    int64_t base = FCountsFromBlock ? -int64_t(note.Position) : 0;
    if (device.Base == TBase::OwnHeader)
        base = int64_t(device.DirectoryPosition - TiffHeaderSize);
    // Some makers have a byte order of their own, and editors change the block's without touching the note.
    for (const TByteOrder order : {note.Order, TByteOrder::Little, TByteOrder::Big}) {
        const TByteReader in(data, order);
        const uint16_t count = in.At(device.DirectoryPosition).U16();
        if (count <= MaxEntries && count * 12u <= data.size() - device.DirectoryPosition) {
            FTags = TIETIFFIFDReader(in, false, device.DirectoryPosition, base);
            return;
        }
    }
}

QByteArray TIETagsHandler::RelocatedTo(uint64_t position) const {
    if (FTags.Entries().empty() || FNote.Data.size() > MaxNoteSize)
        return {};
    TByteWriter moved(FTags.File().Order());
    moved.Bytes(FNote.Data);
    for (const TTiffEntry& entry : FTags.Entries()) {
        if (!FCountsFromBlock || entry.IsInline)
            continue;
        if (entry.Count == 0) // Its values lie outside the note, and stay behind.
            moved.PatchU64(entry.FieldPosition - 4, 0);
        else
            moved.PatchU32(entry.FieldPosition, uint32_t(entry.Data.data() - FTags.File().Data().data() + position));
    }
    return moved.Take();
}
