#include "image/codecs/Reading.h"
#include "image/codecs/tiff/ExifTags.h"
#include "image/codecs/tiff/TagsHandler.h"
#include "image/codecs/tiff/Tiff.h"
#include "image/codecs/tiff/TiffTags.h"

using namespace Tiff;

namespace {

/// A page points to its EXIF directory, and that to the one for interoperability.
constexpr int MaxDepth = 3;

/// Tags whose values are the positions of data, each with the tag that has the sizes.
constexpr std::pair<uint16_t, uint16_t> DataTags[] = {{StripOffsets, StripByteCounts},
                                                      {TileOffsets, TileByteCounts},
                                                      {JPEGInterchangeFormat, JPEGInterchangeFormatLength}};
constexpr uint16_t DirectoryTags[] = {SubIFDs, ExifIFD, GpsIFD, InteropIFD};

/// Copies the pages of a file, with all that they point to, into a new one of the same byte order.
class TTiffCopier {
public:
    explicit TTiffCopier(TBytes data) : FFile(data), FOut(FFile.Order()), FMaxSize(4 * data.size() + (1 << 20)) {
        if (FFile.IsBigTIFF())
            throw EError("BigTIFF files cannot be edited.");
        FLink = TIETIFFIFDWriter::WriteHeader(FOut);
    }

    int PageCount() const { return FFile.PageCount(); }
    QByteArray Take() { return FOut.Take(); }

    /// With `exif`, the copy has those fields.
    void CopyPage(int index, const TIOParamsVals* exif = nullptr) {
        TIETIFFIFDWriter page(FOut);
        CopyEntries(FFile.Page(index), page, 0);
        if (exif)
            TIFFWriteEXIF(page, *exif);
        FLink = page.FinishPage(FLink);
    }

private:
    void CopyEntries(const TIETIFFIFDReader& from, TIETIFFIFDWriter& to, int depth) {
        for (const TTiffEntry& entry : from.Entries()) {
            const auto data = std::ranges::find(DataTags, entry.Tag, &std::pair<uint16_t, uint16_t>::first);
            if (entry.Tag >= JPEGQTables && entry.Tag <= JPEGACTables && !from.FindTAG(JPEGInterchangeFormat))
                throw EError("TIFF files with this kind of JPEG compression cannot be edited.");
            if (data != std::end(DataTags))
                CopyData(from, entry, data->second, to);
            else if (std::ranges::count(DirectoryTags, entry.Tag))
                CopyDirectories(from, entry, to, depth + 1);
            else if (entry.Tag == MakerNote)
                CopyMakerNote(from, entry.Data, to);
            else
                to.WriteArrayOfByte(entry.Tag, entry.Type, entry.Data);
            CheckGrowth();
        }
    }

    void CopyData(const TIETIFFIFDReader& from, const TTiffEntry& entry, uint16_t sizeTag, TIETIFFIFDWriter& to) {
        std::vector<uint32_t> positions;
        for (uint64_t i = 0; i < entry.Count; ++i) {
            const TBytes rest = from.File().At(from.ReadInteger(entry.Tag, i, 0)).Rest();
            positions.push_back(to.NextPosition());
            FOut.Bytes(rest.first(std::min<uint64_t>(from.ReadInteger(sizeTag, i, -1), rest.size())));
            CheckGrowth();
        }
        to.WriteIntegers(entry.Tag, ttLong, positions);
    }

    void CopyDirectories(const TIETIFFIFDReader& from, const TTiffEntry& entry, TIETIFFIFDWriter& to, int depth) {
        std::vector<uint32_t> positions;
        for (uint64_t i = 0; i < entry.Count && depth <= MaxDepth; ++i) {
            TIETIFFIFDWriter directory(FOut);
            CopyEntries(from.SubDirectory(entry.Tag, i), directory, depth);
            positions.push_back(directory.Finish());
            CheckGrowth();
        }
        to.WriteIntegers(entry.Tag, ttLong, positions);
    }

    void CopyMakerNote(const TIETIFFIFDReader& from, TBytes data, TIETIFFIFDWriter& to) {
        if (data.empty())
            return;
        const TMakerNote note{ToByteArray(data), FFile.Order(), uint64_t(data.data() - from.File().Data().data())};
        const QByteArray moved = TIETagsHandler(note).RelocatedTo(to.NextPosition());
        to.WriteArrayOfByte(MakerNote, ttUndefined, moved.isEmpty() ? data : AsBytes(moved));
    }

    /// A damaged file may point to the same bytes any number of times.
    void CheckGrowth() const {
        if (FOut.Size() > FMaxSize)
            ThrowCutOff();
    }

    TTiffFile FFile;
    TByteWriter FOut;
    uint64_t FMaxSize;
    uint64_t FLink = 0;
};

} // namespace

QByteArray TIFFDeletePages(TBytes data, std::span<const int> pages) {
    TTiffCopier copier(data);
    for (int index = 0; index < copier.PageCount(); ++index) {
        if (std::ranges::count(pages, index) == 0)
            copier.CopyPage(index);
    }
    return copier.Take();
}

QByteArray TIFFInjectEXIF(TBytes data, const TIOParamsVals& params, int page) {
    TTiffCopier copier(data);
    if (page < 0 || page >= copier.PageCount())
        ThrowNoSuchPage();
    for (int index = 0; index < copier.PageCount(); ++index)
        copier.CopyPage(index, index == page ? &params : nullptr);
    return copier.Take();
}
