#include "image/codecs/tiff/TagsHandler.h"

#include "base/ByteWriter.h"

#include <algorithm>

using namespace std::string_view_literals;

namespace {

constexpr uint16_t MaxEntries = 256;
constexpr qsizetype MaxNoteSize = 65000;

/// What a note's offsets count from.
enum TBase {
    iemnAbsolute,   ///< The EXIF block.
    iemnTIFFHeader, ///< The note's own TIFF header, or its start if it has none.
};

/// What follows the signature, before the directory.
enum THeaderType { iemnNONE, iemnTIFF, iemnIFDOFFSET };

/// Tags whose one long value is the offset of a directory: Nikon's preview and scan directories.
constexpr uint16_t NikonSubDirectories[] = {0x0011, 0x0E10};

/// How one maker starts its notes.
struct TIEEXIFMakerNoteDeviceInfo {
    std::string_view Signature;
    size_t SignatureSize; ///< With the bytes that vary from model to model.
    TBase Base;
    THeaderType HeaderType = iemnNONE;
    std::span<const uint16_t> SubDirectories = {};
};

constexpr TIEEXIFMakerNoteDeviceInfo Devices[] = {
    {"SONY CAM \0\0\0"sv, 12, iemnAbsolute}, {"SONY DSC \0\0\0"sv, 12, iemnAbsolute},
    {"Nikon\0\x01"sv, 8, iemnAbsolute},      {"Nikon\0\x02"sv, 10, iemnTIFFHeader, iemnTIFF, NikonSubDirectories},
    {"QVC\0\0\0"sv, 6, iemnAbsolute},        {"EPSON\0\x01\0"sv, 8, iemnAbsolute},
    {"Panasonic\0\0\0"sv, 12, iemnAbsolute}, {"FUJIFILM"sv, 8, iemnTIFFHeader, iemnIFDOFFSET},
    {"LEICA\0\0\0"sv, 8, iemnTIFFHeader},    {"LEICA\0\0\0"sv, 8, iemnAbsolute},
    {"OLYMP\0"sv, 8, iemnAbsolute},          {"OLYMPUS\0"sv, 12, iemnTIFFHeader},
    {"Apple iOS\0"sv, 14, iemnTIFFHeader},   {""sv, 0, iemnAbsolute},
};

int64_t BaseOf(const TMakerNote& note, const TIEEXIFMakerNoteDeviceInfo& device) {
    return device.Base == iemnAbsolute     ? -int64_t(note.Position)
           : device.HeaderType == iemnTIFF ? int64_t(device.SignatureSize)
                                           : 0;
}

TIETIFFIFDReader ReadDirectory(const TMakerNote& note, const TIEEXIFMakerNoteDeviceInfo& device) {
    constexpr size_t TiffHeaderSize = 8;
    const TBytes data = AsBytes(note.Data);
    uint64_t position = device.SignatureSize + (device.HeaderType == iemnTIFF ? TiffHeaderSize : 0);
    if (device.HeaderType == iemnIFDOFFSET && data.size() >= position + 4)
        position = TByteReader(data).At(position).U32();
    if (data.size() < position + 2)
        return {};
    const int64_t base = BaseOf(note, device);
    // Some makers have a byte order of their own, and editors change the block's without touching the note.
    for (const TByteOrder order : {note.Order, TByteOrder::Little, TByteOrder::Big}) {
        const TByteReader in(data, order);
        const uint16_t count = in.At(position).U16();
        if (count <= MaxEntries && count * 12u <= data.size() - position)
            return {in, false, position, base};
    }
    return {};
}

int64_t CountLostValues(const TIETIFFIFDReader& tags) {
    return std::ranges::count(tags.Entries(), 0u, &TTiffEntry::Count);
}

} // namespace

TIETagsHandler::TIETagsHandler(const TMakerNote& note) : FNote(note) {
    const auto first = std::ranges::find_if(
        Devices, [&](const TIEEXIFMakerNoteDeviceInfo& row) { return StartsWith(AsBytes(note.Data), row.Signature); });
    // Where the models of one maker differ, the row that finds more of the values is the right one.
    for (auto device = first; device != std::end(Devices) && device->Signature == first->Signature; ++device) {
        TIETIFFIFDReader tags = ReadDirectory(note, *device);
        if (device == first || CountLostValues(tags) < CountLostValues(FTags)) {
            FTags = std::move(tags);
            FCountsFromBlock = device->Base == iemnAbsolute;
            FBase = BaseOf(note, *device);
            FSubDirectories = device->SubDirectories;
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

uint64_t TIETagsHandler::ReachPastEnd() const {
    // An empty directory: its count and the link to the next.
    constexpr uint64_t EmptyDirectorySize = 6;
    if (FCountsFromBlock)
        return 0;
    const TByteReader& note = FTags.File();
    const auto size = uint64_t(FNote.Data.size());
    uint64_t end = size;
    for (const TTiffEntry& entry : FTags.Entries()) {
        const bool isSubDirectory = entry.IsInline && entry.Count == 1 && entry.Type == ttLong &&
                                    std::ranges::count(FSubDirectories, entry.Tag) > 0;
        const bool isLost = !entry.IsInline && entry.Count == 0;
        if (!isSubDirectory && !isLost)
            continue;
        const int64_t start = int64_t(note.At(entry.FieldPosition).U32()) + FBase;
        const uint64_t length = isSubDirectory
                                    ? EmptyDirectorySize
                                    : uint64_t(note.At(entry.FieldPosition - 4).U32()) * TIFFTypeSize(entry.Type);
        if (start >= int64_t(size))
            end = std::max(end, uint64_t(start) + length);
    }
    return end - size;
}
