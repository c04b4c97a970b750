#pragma once

#include "image/core/Bitmap.h"
#include "image/core/FileTypes.h"
#include "image/core/dicom/DicomTags.h"
#include "image/core/metadata/Annotations.h"
#include "image/core/metadata/Dictionary.h"
#include "image/core/metadata/ExifFields.h"
#include "image/core/metadata/FormatOptions.h"
#include "image/core/metadata/ImagingAnnot.h"
#include "image/core/metadata/IptcList.h"
#include "image/core/metadata/MarkerList.h"

/// Everything that travels with one image beside its pixels. Readers fill it and writers follow it.
struct TIOParamsVals : TExifFields,
                       TTiffOptions,
                       TGifOptions,
                       TJpegOptions,
                       TJpeg2000Options,
                       TPcxOptions,
                       TBmpOptions,
                       TIconOptions,
                       TPngOptions,
                       TDicomOptions,
                       TTargaOptions,
                       TPageOptions,
                       TCameraRawOptions,
                       TRawBitmapOptions,
                       TPsdOptions,
                       THdPhotoOptions,
                       TVideoOptions {
    QString FileName;
    TIOFileType FileType = ioUnknown;
    int Width = 0;
    int Height = 0;
    int BitsPerSample = 8;
    int SamplesPerPixel = 3;
    int DpiX = 0;
    int DpiY = 0;
    /// Whether the file states the resolution. Where it does not, readers give the default one.
    bool HasOwnResolution = false;
    std::vector<TRGB> ColorMap;

    /// The size in the file, when the reader scaled the image.
    int OriginalWidth = 0;
    int OriginalHeight = 0;

    /// The page or frame to read, and how many the file has, whatever its format.
    int ImageIndex = 0;
    int ImageCount = 0;

    /// Readers keep the file's own pixel format where they can, instead of delivering ie24RGB or ie1g.
    bool IsNativePixelFormat = false;

    /// Readers deliver the embedded thumbnail, if there is one.
    bool GetThumbnail = false;

    /// Readers turn the image upright by its orientation tag.
    bool EnableAdjustOrientation = false;

    /// The bytes are an icon or cursor resource, not a file.
    bool IsResource = false;

    /// The data ended early or was damaged, and the reader kept the part that it had decoded. What it could not read
    /// is transparent.
    bool IsIncomplete = false;

    /// The file announces pages or frames that it does not hold, or holds too damaged to find. ImageCount counts
    /// only those that it holds.
    bool IsMissingPages = false;

    /// The parsed XMP packet under "XMP", and whatever a caller passes to a codec by name.
    TIEDictionary Dict;

    TIEBitmap EXIF_Bitmap; ///< The thumbnail; empty when there is none.
    /// The JPEG of a thumbnail that could not be read, kept to be saved as it was while the picture is unchanged.
    QByteArray EXIF_StoredThumbnail;
    TIEMarkerList JPEG_MarkerList;
    TIEIPTCInfoList IPTC_Info;
    TIEImagingAnnot ImagingAnnot;
    TIEDavadOvAnnot DavadOvAnnot;
    TIEDicomTags DICOM_Tags;
    QStringList PXM_Comments;
    QByteArray XMP_Info;

    TIEICC InputICCProfile;
    TIEICC DefaultICCProfile; ///< Stands in when the file has no valid profile.
    TIEICC OutputICCProfile = TIEICC::sRGB();

    // These keep the fields in step that say the same thing.
    void SetDpi(int x, int y);
    void SetEXIFResolution(double x, double y);
    void SetOrientation(int orientation) { TIFF_Orientation = EXIF_Orientation = orientation; }
    void SetXMP_Info(const QByteArray& packet);

    /// The transfer syntax in DICOM_Tags. One that is missing or not in the enumeration reads as iedcUncompressed.
    TIEDicomCompression DICOM_Compression() const;
    void SetDICOM_Compression(TIEDicomCompression compression);

    /// Forgets the metadata of the last image; the options stay.
    void ResetInfo();
    void ResetEXIF();

    /// Copies only what decides how an image is encoded.
    void AssignCompressionInfo(const TIOParamsVals& source);

    /// How long a frame of an animation shows, in milliseconds.
    int ImageDelayTime() const;
};

void CopyEXIFParams(const TIOParamsVals& source, TIOParamsVals& dest, bool withBitmap);

const char* DicomTransferSyntaxUID(TIEDicomCompression compression);
