// How TIETIFFHandler reads and writes whole files.

#include "base/AtomicFile.h"
#include "base/MappedFile.h"
#include "image/codecs/Reading.h"
#include "image/codecs/tiff/TagsHandler.h"
#include "image/codecs/tiff/TiffHandler.h"
#include "image/codecs/tiff/TiffTags.h"

#include <numeric>

using namespace Tiff;

namespace {

/// A page points to its EXIF directory, and that to the one for interoperability.
constexpr int MaxDepth = 3;
constexpr uint64_t VersionPosition = 2;

/// Tags whose values are the positions of data, each with the tag that has the sizes.
using TDataTag = std::pair<uint16_t, uint16_t>;
constexpr TDataTag DataTags[] = {{StripOffsets, StripByteCounts},
                                 {TileOffsets, TileByteCounts},
                                 {JPEGInterchangeFormat, JPEGInterchangeFormatLength},
                                 {HdImageOffset, HdImageByteCount},
                                 {HdAlphaOffset, HdAlphaByteCount}};
constexpr uint16_t DirectoryTags[] = {SubIFDs, ExifIFD, GpsIFD, InteropIFD};

/// 0 for a tag that has none.
uint16_t SizeTagOf(uint16_t tag) {
    const TDataTag* found = std::ranges::find(DataTags, tag, &TDataTag::first);
    return found != std::end(DataTags) ? found->second : 0;
}

bool IsJpegTable(uint16_t tag) {
    return tag >= JPEGQTables && tag <= JPEGACTables;
}

/// TIFF 6.0 section 22: a quantization table has 64 bytes, and a Huffman table starts with 16 counts of its values.
uint64_t JpegTableSize(uint16_t tag, TBytes table) {
    const TBytes counts = table.first(std::min<size_t>(table.size(), 16));
    return tag == JPEGQTables ? 64 : std::accumulate(counts.begin(), counts.end(), counts.size());
}

/// Copies directories out of a file, with all that they point to.
class TTagLoader {
public:
    explicit TTagLoader(uint64_t fileSize) : FAllowance(16 * fileSize + (1 << 20)) {}

    TTiffTags Load(const TIETIFFIFDReader& directory, int depth) {
        Spend(0);
        TTiffTags tags;
        for (const TTiffEntry& entry : directory.Entries()) {
            Spend(0);
            const bool isDirectory = std::ranges::count(DirectoryTags, entry.Tag);
            if (entry.Count == 0 || (isDirectory && depth >= MaxDepth))
                continue;
            if (isDirectory)
                tags.push_back(LoadDirectories(directory, entry, depth + 1));
            else if (SizeTagOf(entry.Tag) || IsJpegTable(entry.Tag))
                tags.push_back(LoadBlocks(directory, entry));
            else
                tags.push_back({entry.Tag, entry.Type, Copy(entry.Data),
                                uint64_t(entry.Data.data() - directory.File().Data().data())});
        }
        return tags;
    }

private:
    TTiffTag LoadBlocks(const TIETIFFIFDReader& directory, const TTiffEntry& entry) {
        TTiffTag tag{entry.Tag, ttLong};
        for (uint64_t i = 0; i < entry.Count; ++i) {
            const TBytes rest = directory.File().At(directory.ReadInteger(entry.Tag, i, 0)).Rest();
            const uint64_t size = IsJpegTable(entry.Tag) ? JpegTableSize(entry.Tag, rest)
                                                         : directory.ReadInteger(SizeTagOf(entry.Tag), i, -1);
            tag.Blocks << Copy(rest.first(std::min<uint64_t>(size, rest.size())));
        }
        return tag;
    }

    TTiffTag LoadDirectories(const TIETIFFIFDReader& directory, const TTiffEntry& entry, int depth) {
        TTiffTag tag{entry.Tag, ttLong};
        for (uint64_t i = 0; i < entry.Count; ++i)
            tag.Directories.push_back(Load(directory.SubDirectory(entry.Tag, i), depth));
        return tag;
    }

    QByteArray Copy(TBytes bytes) {
        Spend(bytes.size());
        return ToByteArray(bytes);
    }

    /// A damaged file may point to the same bytes any number of times.
    void Spend(uint64_t size) {
        constexpr uint64_t Overhead = 32;
        if (size + Overhead > FAllowance)
            ThrowCutOff();
        FAllowance -= size + Overhead;
    }

    uint64_t FAllowance;
};

void WriteTags(const TTiffTags& tags, TIETIFFIFDWriter& directory);

/// Writes what a tag points to, and returns where it went.
std::vector<uint32_t> WriteTargets(const TTiffTag& tag, TByteWriter& out) {
    std::vector<uint32_t> positions;
    for (const QByteArray& block : tag.Blocks) {
        positions.push_back(TIETIFFIFDWriter(out).NextPosition());
        out.Bytes(block);
    }
    for (const TTiffTags& tags : tag.Directories) {
        TIETIFFIFDWriter directory(out);
        WriteTags(tags, directory);
        positions.push_back(directory.Finish());
    }
    return positions;
}

QByteArray MovedMakerNote(const TTiffTag& tag, TIETIFFIFDWriter& directory) {
    const TMakerNote note{tag.Values, directory.Out().Order(), tag.Position};
    const QByteArray moved = TIETagsHandler(note).RelocatedTo(directory.NextPosition());
    return moved.isEmpty() ? tag.Values : moved;
}

void WriteTags(const TTiffTags& tags, TIETIFFIFDWriter& directory) {
    for (const TTiffTag& tag : tags) {
        if (tag.IsPointer())
            directory.WriteIntegers(tag.Code, ttLong, WriteTargets(tag, directory.Out()));
        else
            directory.WriteArrayOfByte(tag.Code, tag.Type,
                                       AsBytes(tag.Code == MakerNote ? MovedMakerNote(tag, directory) : tag.Values));
    }
    // The sizes follow what was written, whatever the source claimed.
    for (const TTiffTag& tag : tags) {
        std::vector<uint32_t> sizes;
        for (const QByteArray& block : tag.Blocks)
            sizes.push_back(uint32_t(block.size()));
        if (const uint16_t sizeTag = SizeTagOf(tag.Code))
            directory.WriteIntegers(sizeTag, ttLong, sizes);
    }
}

bool Succeeds(const std::function<bool()>& work) {
    try {
        return work();
    } catch (const EError&) {
        return false;
    }
}

} // namespace

TIETIFFHandler::TIETIFFHandler(TBytes data) {
    const TTiffFile file(data);
    if (file.IsBigTIFF())
        throw EError("BigTIFF files cannot be edited.");
    FOrder = file.Order();
    FVersion = TByteReader(data, FOrder).At(VersionPosition).U16();
    TTagLoader loader(data.size());
    for (int index = 0; index < file.PageCount(); ++index)
        FPages.push_back(loader.Load(file.Page(index), 0));
}

bool TIETIFFHandler::ReadStream(TBytes data) {
    FreeData();
    return InsertTIFFStream(data, 0);
}

bool TIETIFFHandler::ReadFile(const QString& fileName) {
    FreeData();
    return InsertTIFFFile(fileName, 0);
}

bool TIETIFFHandler::InsertTIFFStream(TBytes data, int pageIndex) {
    return Succeeds([&] {
        const TIETIFFHandler source(data);
        if (!CanTakePagesOf(source))
            return false;
        for (int page = 0; page < source.GetPagesCount(); ++page)
            pageIndex = InsertPage(pageIndex, source, page) + 1;
        return true;
    });
}

bool TIETIFFHandler::InsertTIFFFile(const QString& fileName, int pageIndex) {
    return Succeeds([&] { return InsertTIFFStream(TMappedFile(fileName).Bytes(), pageIndex); });
}

QByteArray TIETIFFHandler::WriteStream(int page, const TPageHook& hook) const {
    if (FPages.empty())
        throw EError("A TIFF file needs at least one page.");
    TByteWriter out(FOrder);
    uint64_t link = TIETIFFIFDWriter::WriteHeader(out);
    out.PatchU16(VersionPosition, FVersion);
    for (int index = 0; index < GetPagesCount(); ++index) {
        if (HasPage(page) && index != page)
            continue;
        TIETIFFIFDWriter directory(out);
        WriteTags(FPages[index], directory);
        if (hook)
            hook(index, directory);
        link = directory.FinishPage(link);
    }
    return out.Take();
}

void TIETIFFHandler::WriteFile(const QString& fileName, int page) const {
    SaveFile(fileName, WriteStream(page));
}

void TIETIFFHandler::SaveTagToFile(int pageIndex, int tagIndex, const QString& fileName) const {
    if (!HasTag(pageIndex, tagIndex))
        return;
    const TTiffTag& tag = Tag(pageIndex, tagIndex);
    TByteWriter out(FOrder);
    if (tag.Directories.empty())
        out.Bytes(tag.Blocks.join()).Bytes(tag.Values);
    else
        WriteTargets(tag, out);
    SaveFile(fileName, out.Data());
}
