#include "image/codecs/tiff/ExifBlock.h"

#include "image/codecs/coding/LzwCoders.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/tiff/ExifTags.h"
#include "image/codecs/tiff/TiffPage.h"
#include "image/core/bitmap/Orientation.h"

namespace {

constexpr int MaxThumbnailSide = 400;

/// Empty when the page is no thumbnail, or damaged, which costs the image nothing.
TIEBitmap ReadThumbnail(const TIETIFFIFDReader& page) {
    try {
        TIEBitmap thumbnail;
        TProgressRec silent;
        if (const int64_t position = page.ReadInteger(Tiff::JPEGInterchangeFormat, 0, 0)) {
            const TBytes jpeg = page.File().At(position).Rest();
            if (const QSize size = JPEGImageSize(jpeg); std::max(size.width(), size.height()) <= MaxThumbnailSide)
                thumbnail = DecodeJPEG(jpeg);
        } else if (const TTiffPage layout(page, TLzwCoders(TIOParamsVals()).DecodeTiff);
                   std::max(layout.Width, layout.Height) <= MaxThumbnailSide) {
            if (!TIFFDecodePage(layout, thumbnail, silent).IsWhole())
                return {};
        }
        thumbnail.RemoveAlphaChannel();
        return thumbnail.IsEmpty() ? thumbnail : thumbnail.Converted(ie24RGB);
    } catch (const EFormatError&) {
        return {};
    }
}

/// The bytes of a thumbnail's JPEG, as far as the block holds them. Placeholders of a few bytes that cameras write
/// cannot be decoded, and are kept so.
QByteArray StoredThumbnail(const TIETIFFIFDReader& page) {
    constexpr int64_t MaxThumbnailBytes = 1 << 16;
    const int64_t position = page.ReadInteger(Tiff::JPEGInterchangeFormat, 0, 0);
    const int64_t length = page.ReadInteger(Tiff::JPEGInterchangeFormatLength, 0, 0);
    const TBytes rest = position > 0 ? page.File().At(position).Rest() : TBytes();
    if (length <= 0 || length > MaxThumbnailBytes || uint64_t(length) > rest.size())
        return {};
    return ToByteArray(rest.first(size_t(length)));
}

std::optional<TTiffFile> OpenStructure(TBytes data) {
    try {
        if (const TTiffFile file(data); file.PageCount() > 0)
            return file;
    } catch (const EFormatError&) {
        // Damaged metadata costs only itself.
    }
    return {};
}

bool IsTiffHeader(TBytes data) {
    constexpr uint16_t Versions[] = {42, 0x4F52, 0x5352, 0x55}; // The others are Olympus' and Panasonic's.
    constexpr uint16_t MaxPlausibleEntries = 32767;
    if (data.size() < 8 || (!StartsWith(data, "II") && !StartsWith(data, "MM")))
        return false;
    const TByteReader in(data, data[0] == 'I' ? TByteOrder::Little : TByteOrder::Big);
    const uint64_t first = in.At(4).U32();
    if (std::ranges::count(Versions, in.At(2).U16()) == 0 || first + 2 > in.Size())
        return false;
    const uint16_t count = in.At(first).U16();
    return count > 0 && count <= MaxPlausibleEntries;
}

} // namespace

bool ParseEXIFBlock(TBytes body, TIOParamsVals& params) {
    if (body.size() < ExifMarkerHeader.size() || !StartsWith(body, ExifMarkerHeader.substr(0, 5)))
        return false;
    const auto file = OpenStructure(body.subspan(ExifMarkerHeader.size()));
    if (!file)
        return false;
    TIFFReadEXIF(file->Page(0), params);
    TIFFKeepEXIFPageTags(file->Page(0), file->Page(1), params);
    params.EXIF_HasEXIFData = true;
    params.EXIF_Bitmap = file->PageCount() > 1 ? ReadThumbnail(file->Page(1)) : TIEBitmap();
    params.EXIF_StoredThumbnail.clear();
    if (!params.EXIF_Bitmap.IsEmpty())
        ApplyOrientation(params.EXIF_Bitmap, params.TIFF_Orientation);
    else if (file->PageCount() > 1)
        params.EXIF_StoredThumbnail = StoredThumbnail(file->Page(1));
    return true;
}

QByteArray BuildEXIFBlock(const TIOParamsVals& params, bool withHeader) {
    // Most maker notes are read in the byte order of the block around them.
    TByteWriter out(params.EXIF_MakerNote.Order);
    uint64_t link = TIETIFFIFDWriter::WriteHeader(out);
    TIETIFFIFDWriter page(out);
    TIFFWriteKeptTags(page, params, TExifDirectory::Image);
    TIFFWriteEXIF(page, params);
    link = page.FinishPage(link);
    if (!params.EXIF_Bitmap.IsEmpty() || !params.EXIF_StoredThumbnail.isEmpty()) {
        // The thumbnail is held upright, and stored as the image is. Only the two quarter turns undo each other.
        const int orientation = params.TIFF_Orientation;
        TIEBitmap stored = params.EXIF_Bitmap;
        ApplyOrientation(stored, orientation == 6 ? 8 : orientation == 8 ? 6 : orientation);
        const QByteArray jpeg = stored.IsEmpty() ? params.EXIF_StoredThumbnail : EncodeJPEG(stored, {});
        TIETIFFIFDWriter thumbnail(out);
        // Every thumbnail states a resolution; the file's own takes the place of this one.
        constexpr double ThumbnailDpi = 72;
        thumbnail.WriteRationals(Tiff::XResolution, {ThumbnailDpi});
        thumbnail.WriteRationals(Tiff::YResolution, {ThumbnailDpi});
        thumbnail.WriteSingleShort(Tiff::ResolutionUnit, Tiff::UnitInch);
        // Stored as the image is, it is turned as the image is.
        thumbnail.WriteSingleShort(Tiff::Orientation, orientation);
        TIFFWriteKeptTags(thumbnail, params, TExifDirectory::Thumbnail);
        thumbnail.WriteSingleShort(Tiff::Compression, int(Tiff::TCompression::OldJpeg));
        thumbnail.WriteSingleLong(Tiff::JPEGInterchangeFormat, thumbnail.NextPosition());
        thumbnail.WriteSingleLong(Tiff::JPEGInterchangeFormatLength, uint32_t(jpeg.size()));
        out.Bytes(jpeg);
        thumbnail.FinishPage(link);
    }
    return withHeader ? out.Take().prepend(ToByteArray(AsBytes(ExifMarkerHeader))) : out.Take();
}

std::optional<size_t> FindEmbeddedTIFFHeader(TBytes data) {
    constexpr size_t SearchedSize = 128 << 10;
    for (size_t position = 0; position < std::min(data.size(), SearchedSize); ++position) {
        if (IsTiffHeader(data.subspan(position)))
            return position;
    }
    return {};
}

bool LoadEmbeddedEXIF(TBytes data, TIOParamsVals& params, bool withXMP) {
    const auto file = OpenStructure(data);
    if (!file)
        return false;
    TIFFReadEXIF(file->Page(0), params);
    params.EXIF_HasEXIFData = true;
    if (withXMP)
        params.SetXMP_Info(ToByteArray(file->Page(0).ReadRawData(Tiff::XMP)));
    params.EXIF_Bitmap.FreeImage();
    for (const int index : {0, 1}) {
        TIEBitmap candidate = ReadThumbnail(file->Page(index));
        const bool isSmaller = params.EXIF_Bitmap.IsEmpty() || candidate.Width() < params.EXIF_Bitmap.Width();
        if (!candidate.IsEmpty() && isSmaller && !candidate.IsAllBlack())
            params.EXIF_Bitmap = std::move(candidate);
    }
    return true;
}
