#include "image/core/IOParams.h"

#include "base/Rounding.h"
#include "image/core/metadata/Numbers.h"

namespace {

const QString XmpKey = QStringLiteral("XMP");

constexpr uint16_t FileMetaGroup = 0x0002;
constexpr uint16_t TransferSyntaxElement = 0x0010;

/// In the order of TIEDicomCompression.
constexpr const char* TransferSyntaxes[] = {
    "1.2.840.10008.1.2",      "1.2.840.10008.1.2.1",     "1.2.840.10008.1.2.2",    "1.2.840.10008.1.2.5",
    "1.2.840.10008.1.2.4.57", "1.2.840.10008.1.2.4.70",  "1.2.840.10008.1.2.4.50", "1.2.840.10008.1.2.4.51",
    "1.2.840.10008.1.2.4.91", "1.2.840.10008.1.2.4.100",
};

int DicomFrameDelay(const TIEDicomTags& tags) {
    const int cineRate = tags.GetTagString(0x0018, 0x0040).toInt();
    const int recommendedRate = tags.GetTagString(0x0008, 0x2144).toInt();
    for (const int rate : {cineRate, recommendedRate})
        if (rate > 0 && Round(1000.0 / rate) > 0)
            return Round(1000.0 / rate);
    const double frameTime = StrToFloatAnySeparator(tags.GetTagString(0x0018, 0x1063), 0);
    return Round(std::trunc(frameTime));
}

template <class... TFields> void CopyFields(const TIOParamsVals& source, TIOParamsVals& dest, TFields... fields) {
    ((dest.*fields = source.*fields), ...);
}

} // namespace

void TIOParamsVals::SetDpi(int x, int y) {
    SetEXIFResolution(x, y);
}

void TIOParamsVals::SetEXIFResolution(double x, double y) {
    DpiX = Round(std::trunc(x));
    DpiY = Round(std::trunc(y));
    EXIF_XResolution = x;
    EXIF_YResolution = y;
}

void TIOParamsVals::SetXMP_Info(const QByteArray& packet) {
    XMP_Info = packet;
    TIEDictionary parsed;
    if (!packet.isEmpty())
        parsed.Parse(packet);
    if (parsed.IsEmpty())
        Dict.Erase(XmpKey);
    else
        Dict.Insert(XmpKey, parsed.Entries());
}

TIEDicomCompression TIOParamsVals::DICOM_Compression() const {
    const QByteArray syntax = DICOM_Tags.GetTagString(FileMetaGroup, TransferSyntaxElement).trimmed();
    const auto found = std::find(std::begin(TransferSyntaxes), std::end(TransferSyntaxes), syntax);
    return found != std::end(TransferSyntaxes) ? TIEDicomCompression(found - TransferSyntaxes) : iedcUncompressed;
}

void TIOParamsVals::SetDICOM_Compression(TIEDicomCompression compression) {
    DICOM_Tags.SetTagString(FileMetaGroup, TransferSyntaxElement, DicomTransferSyntaxUID(compression));
}

void TIOParamsVals::ResetEXIF() {
    TExifFields::operator=({});
    EXIF_Bitmap.FreeImage();
    EXIF_StoredThumbnail.clear();
    std::erase_if(JPEG_MarkerList, std::mem_fn(&TJpegMarker::IsExif));
}

void TIOParamsVals::ResetInfo() {
    ResetEXIF();
    SetXMP_Info({});
    IsIncomplete = false;
    IsMissingPages = false;
    using P = TIOParamsVals;
    CopyFields(P(), *this, &P::IPTC_Info, &P::ImagingAnnot, &P::DavadOvAnnot, &P::JPEG_MarkerList, &P::GIF_Comments,
               &P::PNG_TextKeys, &P::PNG_TextValues, &P::TIFF_DocumentName, &P::TIFF_ImageDescription,
               &P::TIFF_PageName, &P::TIFF_Orientation, &P::TIFF_PhotoshopImageResources,
               &P::TIFF_PhotoshopImageSourceData, &P::TGA_Descriptor, &P::TGA_Author, &P::TGA_ImageName,
               &P::PXM_Comments, &P::InputICCProfile, &P::DICOM_Tags);
}

void TIOParamsVals::AssignCompressionInfo(const TIOParamsVals& source) {
    using P = TIOParamsVals;
    CopyFields(source, *this, &P::BitsPerSample, &P::SamplesPerPixel, &P::TIFF_Compression, &P::TIFF_PhotometInterpret,
               &P::TIFF_PlanarConf, &P::TIFF_JPEGQuality, &P::TIFF_JPEGColorSpace, &P::TIFF_FillOrder,
               &P::TIFF_ZIPCompression, &P::TIFF_StripCount, &P::TIFF_EnableAdjustOrientation, &P::GIF_Interlaced,
               &P::JPEG_ColorSpace, &P::JPEG_Quality, &P::JPEG_DCTMethod, &P::JPEG_CromaSubsampling,
               &P::JPEG_OptimalHuffman, &P::JPEG_Smooth, &P::JPEG_Progressive, &P::J2000_ColorSpace, &P::J2000_Rate,
               &P::J2000_ScalableBy, &P::PCX_Version, &P::PCX_Compression, &P::BMP_Version, &P::BMP_Compression,
               &P::BMP_HandleTransparency, &P::PNG_Interlaced, &P::PNG_Filter, &P::PNG_Compression, &P::TGA_Compressed,
               &P::TGA_GrayLevel, &P::PS_Compression, &P::PDF_Compression, &P::DICOM_Range, &P::DICOM_JPEGQuality,
               &P::DICOM_J2000Rate);
    SetOrientation(source.TIFF_Orientation);
    SetDICOM_Compression(source.DICOM_Compression());
}

int TIOParamsVals::ImageDelayTime() const {
    switch (FileType) {
    case ioGIF:
        return GIF_DelayTime * 10;
    case ioAVI:
        return Round(AVI_FrameDelayTime);
    case ioWMV:
    case ioMPEG:
    case ioMPEGVideo:
    case ioMPEG4Video:
        return Round(MEDIAFILE_FrameDelayTime);
    case ioDICOM:
        return DicomFrameDelay(DICOM_Tags);
    default:
        return 0;
    }
}

void CopyEXIFParams(const TIOParamsVals& source, TIOParamsVals& dest, bool withBitmap) {
    static_cast<TExifFields&>(dest) = source;
    if (source.HasExif(&TExifFields::EXIF_Orientation))
        dest.SetOrientation(source.EXIF_Orientation);
    if (source.EXIF_XResolution > 0 && source.EXIF_YResolution > 0)
        dest.SetEXIFResolution(source.EXIF_XResolution, source.EXIF_YResolution);
    if (withBitmap) {
        dest.EXIF_Bitmap = source.EXIF_Bitmap;
        dest.EXIF_StoredThumbnail = source.EXIF_StoredThumbnail;
    }
}

const char* DicomTransferSyntaxUID(TIEDicomCompression compression) {
    return TransferSyntaxes[size_t(compression)];
}
