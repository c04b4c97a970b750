#include "image/io/params/PropertyTable.h"

#include "base/Dates.h"
#include "base/Rounding.h"
#include "image/io/FileFormats.h"
#include "image/io/params/PropertyText.h"

#include <QLocale>

namespace {

using P = TIOParamsVals;

struct TRow {
    const char* Name;
    TProperty Property;
};

/// `fallback` stands for a number that cannot be read.
template <class T, class TOwner> TRow Field(const char* name, T TOwner::*field, double fallback = 0) {
    return {name,
            {[=](const P& params) { return PropertyText(params.*field); },
             [=](P& params, const QString& text) { ReadPropertyText(text, params.*field, fallback); }}};
}

template <class TArray> TRow Element(const char* name, TArray TExifFields::*field, size_t index) {
    return {name,
            {[=](const P& params) { return PropertyText((params.*field)[index]); },
             [=](P& params, const QString& text) { ReadPropertyText(text, (params.*field)[index]); }}};
}

/// `get` is a field or a function.
template <class TGet> TRow ReadOnly(const char* name, TGet get) {
    return {name, {[=](const P& params) { return PropertyText(std::invoke(get, params)); }}};
}

/// For a value that other fields must follow.
template <class TGet, class TSet> TRow Coupled(const char* name, TGet get, TSet set, double fallback = 0) {
    TRow row = ReadOnly(name, get);
    row.Property.Set = [=](P& params, const QString& text) {
        auto value = std::invoke(get, params);
        ReadPropertyText(text, value, fallback);
        std::invoke(set, params, value);
    };
    return row;
}

/// One axis of the resolution, which is held both as a whole and as an exact number.
template <class TGet> TRow Resolution(const char* name, TGet get, int P::*whole, double P::*exact, double fallback) {
    const auto set = [=](P& params, double dpi) {
        params.*whole = Round(std::trunc(dpi));
        params.*exact = dpi;
    };
    return Coupled(name, get, set, fallback);
}

/// A format's own switch, which follows the general one until it is set.
TRow Switch(const char* name, std::optional<bool> P::*own, bool P::*general) {
    const auto get = [=](const P& params) { return (params.*own).value_or(params.*general); };
    return Coupled(name, get, [=](P& params, bool value) { params.*own = value; });
}

void SetEnableAdjustOrientation(P& params, bool value) {
    params.EnableAdjustOrientation = value;
    params.TIFF_EnableAdjustOrientation = params.JPEG_EnableAdjustOrientation = std::nullopt;
}

void SetGetThumbnail(P& params, bool value) {
    params.GetThumbnail = value;
    params.RAW_GetExifThumbnail.reset();
}

QString CompressionName(const P& params) {
    const QStringList names = {"UNCOMPRESSED", "CCITT1D", "G3FAX1D",  "G3FAX2D", "G4FAX",  "LZW",
                               "OLDJPEG",      "JPEG",    "PACKBITS", "ZIP",     "DEFLATE"};
    return names.value(int(params.TIFF_Compression), "UNKNOWN");
}

QString PhotometricName(const P& params) {
    const QStringList names = {"WB", "BW", "RGB", "RGBPAL", "TRANSPMASK", "CMYK", "YCBCR", "CIELAB"};
    return names.value(int(params.TIFF_PhotometInterpret));
}

/// The locale's short form, with a year that can be read back.
QString DateFormat() {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    return format.contains(u"yyyy") ? format : QString(format).replace("yy", "yyyy");
}

QString TargaDate(const P& params) {
    return QLocale().toString(SerialToDateTime(params.TGA_Date).date(), DateFormat());
}

void SetTargaDate(P& params, const QString& text) {
    if (const QDate date = QLocale().toDate(text, DateFormat()); date.isValid())
        params.TGA_Date = DateTimeToSerial(date.startOfDay(Qt::UTC));
}

std::vector<TRow> SpecialRows() {
    return {
        ReadOnly("FILENAME", &P::FileName),
        ReadOnly("FILETYPE", &P::FileType),
        ReadOnly("FILETYPESTR", FileTypeStr),
        ReadOnly("COLORMAPCOUNT", [](const P& p) { return p.ColorMap.size(); }),
        ReadOnly("TIFF_COMPRESSIONSTR", CompressionName),
        ReadOnly("TIFF_PHOTOMETINTEPRETSTR", PhotometricName),
        ReadOnly("TIFF_IMAGECOUNT", &P::ImageCount),
        ReadOnly("GIF_IMAGECOUNT", &P::ImageCount),
        ReadOnly("PSD_HASPREMULTIPLIEDALPHA", &P::PSD_HasPremultipliedAlpha),
        Resolution("DPIX", &P::DpiX, &P::DpiX, &P::EXIF_XResolution, 1),
        Resolution("DPIY", &P::DpiY, &P::DpiY, &P::EXIF_YResolution, 1),
        Resolution("EXIF_XRESOLUTION", &P::EXIF_XResolution, &P::DpiX, &P::EXIF_XResolution, 0),
        Resolution("EXIF_YRESOLUTION", &P::EXIF_YResolution, &P::DpiY, &P::EXIF_YResolution, 0),
        Coupled("ENABLEADJUSTORIENTATION", &P::EnableAdjustOrientation, SetEnableAdjustOrientation),
        Switch("TIFF_ENABLEADJUSTORIENTATION", &P::TIFF_EnableAdjustOrientation, &P::EnableAdjustOrientation),
        Switch("JPEG_ENABLEADJUSTORIENTATION", &P::JPEG_EnableAdjustOrientation, &P::EnableAdjustOrientation),
        Coupled("GETTHUMBNAIL", &P::GetThumbnail, SetGetThumbnail),
        Switch("RAW_GETEXIFTHUMBNAIL", &P::RAW_GetExifThumbnail, &P::GetThumbnail),
        Coupled("TIFF_ORIENTATION", &P::TIFF_Orientation, &P::SetOrientation, 1),
        Coupled("EXIF_ORIENTATION", &P::EXIF_Orientation, &P::SetOrientation),
        Coupled("EXIF_GPSLATITUDE", &P::EXIF_GPSLatitude, &P::SetEXIF_GPSLatitude),
        Coupled("EXIF_GPSLONGITUDE", &P::EXIF_GPSLongitude, &P::SetEXIF_GPSLongitude),
        Coupled("XMP_INFO", &P::XMP_Info, &P::SetXMP_Info),
        Coupled("TGA_DATE", TargaDate, SetTargaDate),
        Element("EXIF_ISOSPEEDRATINGS0", &P::EXIF_ISOSpeedRatings, 0),
        Element("EXIF_ISOSPEEDRATINGS1", &P::EXIF_ISOSpeedRatings, 1),
        Element("EXIF_WHITEPOINT0", &P::EXIF_WhitePoint, 0),
        Element("EXIF_WHITEPOINT1", &P::EXIF_WhitePoint, 1),
        Element("EXIF_YCBCRCOEFFICIENTS0", &P::EXIF_YCbCrCoefficients, 0),
        Element("EXIF_YCBCRCOEFFICIENTS1", &P::EXIF_YCbCrCoefficients, 1),
        Element("EXIF_YCBCRCOEFFICIENTS2", &P::EXIF_YCbCrCoefficients, 2),
    };
}

/// Names that differ from their field's.
std::vector<TRow> RenamedRows() {
    return {
        Field("TIFF_IMAGEINDEX", &P::ImageIndex),         Field("TIFF_PHOTOMETINTEPRET", &P::TIFF_PhotometInterpret),
        Field("DCX_IMAGEINDEX", &P::ImageIndex),          Field("AVI_FRAMECOUNT", &P::ImageCount),
        Field("GIF_IMAGEINDEX", &P::ImageIndex),          Field("GIF_TRANSPARENT", &P::GIF_FlagTranspColor),
        Field("JPEG_GETEXIFTHUMBNAIL", &P::GetThumbnail), Field("JPEG_ORIGINALWIDTH", &P::OriginalWidth),
        Field("JPEG_ORIGINALHEIGHT", &P::OriginalHeight), Field("ICO_IMAGEINDEX", &P::ImageIndex),
        Field("CUR_IMAGEINDEX", &P::ImageIndex),          Field("EXIF_HASEXIF", &P::EXIF_HasEXIFData),
        Field("MEDIAFILE_FRAMECOUNT", &P::ImageCount),
    };
}

#define FIELD(name, ...) Field(#name, &P::name __VA_OPT__(, ) __VA_ARGS__)

std::vector<TRow> OptionRows() {
    return {
        FIELD(BitsPerSample, 8),
        FIELD(SamplesPerPixel, 8),
        FIELD(Width, 1),
        FIELD(Height, 1),
        FIELD(IsNativePixelFormat),
        FIELD(TIFF_Compression),
        FIELD(TIFF_SubIndex),
        FIELD(TIFF_JPEGQuality),
        FIELD(TIFF_ZIPCompression),
        FIELD(TIFF_StripCount),
        FIELD(TIFF_PlanarConf),
        FIELD(TIFF_NewSubfileType),
        FIELD(TIFF_XPos),
        FIELD(TIFF_YPos),
        FIELD(TIFF_GetTile, -1),
        FIELD(TIFF_DocumentName),
        FIELD(TIFF_ImageDescription),
        FIELD(TIFF_PageName),
        FIELD(TIFF_PageNumber),
        FIELD(TIFF_PageCount),
        FIELD(TIFF_JPEGColorSpace),
        FIELD(TIFF_FillOrder, 1),
        FIELD(TIFF_ByteOrder, 1),
        FIELD(AVI_FrameDelayTime),
        FIELD(GIF_Version),
        FIELD(GIF_XPos),
        FIELD(GIF_YPos),
        FIELD(GIF_DelayTime),
        FIELD(GIF_TranspColor),
        FIELD(GIF_Interlaced),
        FIELD(GIF_WinWidth),
        FIELD(GIF_WinHeight),
        FIELD(GIF_Background),
        FIELD(GIF_Ratio),
        FIELD(JPEG_ColorSpace),
        FIELD(JPEG_Quality),
        FIELD(JPEG_DCTMethod),
        FIELD(JPEG_OptimalHuffman),
        FIELD(JPEG_Smooth),
        FIELD(JPEG_Progressive),
        FIELD(JPEG_Scale_Used),
        FIELD(JPEG_Scale),
        FIELD(JPEG_WarningTot),
        FIELD(JPEG_WarningCode),
        FIELD(OriginalWidth),
        FIELD(OriginalHeight),
        FIELD(JPEG_CromaSubsampling, 1),
        FIELD(PCX_Version),
        FIELD(PCX_Compression),
        FIELD(BMP_Version),
        FIELD(BMP_Compression),
        FIELD(BMP_HandleTransparency),
        FIELD(BMPRAW_ChannelOrder),
        FIELD(BMPRAW_Planes),
        FIELD(BMPRAW_RowAlign, 8),
        FIELD(BMPRAW_HeaderSize),
        FIELD(BMPRAW_DataFormat),
        FIELD(ICO_Background),
        FIELD(CUR_XHotSpot),
        FIELD(CUR_YHotSpot),
        FIELD(CUR_Background),
        FIELD(PNG_Interlaced),
        FIELD(PNG_Background),
        FIELD(PNG_Filter),
        FIELD(PNG_Compression, 1),
        FIELD(PSD_LoadLayers),
        FIELD(PSD_ReplaceLayers),
        FIELD(HDP_ImageQuality, 0.9),
        FIELD(HDP_Lossless),
        FIELD(TGA_XPos),
        FIELD(TGA_YPos),
        FIELD(TGA_Compressed),
        FIELD(TGA_Descriptor),
        FIELD(TGA_Author),
        FIELD(TGA_ImageName),
        FIELD(TGA_Background),
        FIELD(TGA_AspectRatio),
        FIELD(TGA_Gamma),
        FIELD(TGA_GrayLevel),
        FIELD(J2000_ColorSpace),
        FIELD(J2000_Rate),
        FIELD(J2000_ScalableBy),
        FIELD(PS_PaperWidth, 595),
        FIELD(PS_PaperHeight, 842),
        FIELD(PS_Compression),
        FIELD(PS_Title),
        FIELD(PDF_PaperWidth, 595),
        FIELD(PDF_PaperHeight, 842),
        FIELD(PDF_Compression),
        FIELD(PDF_Title),
        FIELD(PDF_Author),
        FIELD(PDF_Subject),
        FIELD(PDF_Keywords),
        FIELD(PDF_Creator),
        FIELD(PDF_Producer),
        FIELD(RAW_HalfSize),
        FIELD(RAW_Gamma),
        FIELD(RAW_Bright),
        FIELD(RAW_RedScale),
        FIELD(RAW_BlueScale),
        FIELD(RAW_QuickInterpolate),
        FIELD(RAW_UseAutoWB),
        FIELD(RAW_UseCameraWB),
        FIELD(RAW_FourColorRGB),
        FIELD(RAW_Camera),
        FIELD(RAW_AutoAdjustColors),
        FIELD(RAW_ExtraParams),
        FIELD(MEDIAFILE_FrameDelayTime),
        FIELD(ImageIndex),
        FIELD(ImageCount),
        FIELD(IsResource),
    };
}

std::vector<TRow> ExifRows() {
    return {
        FIELD(EXIF_ImageDescription),
        FIELD(EXIF_Make),
        FIELD(EXIF_Model),
        FIELD(EXIF_ResolutionUnit),
        FIELD(EXIF_Software),
        FIELD(EXIF_DateTime),
        FIELD(EXIF_Copyright),
        FIELD(EXIF_ExposureTime),
        FIELD(EXIF_FNumber, -1),
        FIELD(EXIF_ExposureProgram, -1),
        FIELD(EXIF_ExifVersion),
        FIELD(EXIF_DateTimeOriginal),
        FIELD(EXIF_DateTimeDigitized),
        FIELD(EXIF_CompressedBitsPerPixel),
        FIELD(EXIF_ShutterSpeedValue, -1),
        FIELD(EXIF_ApertureValue, -1),
        FIELD(EXIF_BrightnessValue, -1000),
        FIELD(EXIF_ExposureBiasValue, -1000),
        FIELD(EXIF_MaxApertureValue, -1000),
        FIELD(EXIF_SubjectDistance, -1),
        FIELD(EXIF_MeteringMode, -1),
        FIELD(EXIF_LightSource, -1),
        FIELD(EXIF_Flash, -1),
        FIELD(EXIF_FocalLength, -1),
        FIELD(EXIF_SubsecTime),
        FIELD(EXIF_SubsecTimeOriginal),
        FIELD(EXIF_SubsecTimeDigitized),
        FIELD(EXIF_FlashPixVersion),
        FIELD(EXIF_ColorSpace, -1),
        FIELD(EXIF_ExifImageWidth),
        FIELD(EXIF_ExifImageHeight),
        FIELD(EXIF_RelatedSoundFile),
        FIELD(EXIF_FocalPlaneXResolution, -1),
        FIELD(EXIF_FocalPlaneYResolution, -1),
        FIELD(EXIF_FocalPlaneResolutionUnit, -1),
        FIELD(EXIF_ExposureIndex, -1),
        FIELD(EXIF_SensingMethod, -1),
        FIELD(EXIF_FileSource, -1),
        FIELD(EXIF_SceneType, -1),
        FIELD(EXIF_UserComment),
        FIELD(EXIF_UserCommentCode),
        FIELD(EXIF_ExposureMode, -1),
        FIELD(EXIF_WhiteBalance, -1),
        FIELD(EXIF_DigitalZoomRatio, -1),
        FIELD(EXIF_FocalLengthIn35mmFilm, -1),
        FIELD(EXIF_SceneCaptureType, -1),
        FIELD(EXIF_GainControl, -1),
        FIELD(EXIF_Contrast, -1),
        FIELD(EXIF_Saturation, -1),
        FIELD(EXIF_Sharpness, -1),
        FIELD(EXIF_SubjectDistanceRange, -1),
        FIELD(EXIF_ImageUniqueID),
        FIELD(EXIF_Artist),
        FIELD(EXIF_XPRating, -1),
        FIELD(EXIF_XPTitle),
        FIELD(EXIF_XPComment),
        FIELD(EXIF_XPAuthor),
        FIELD(EXIF_XPKeywords),
        FIELD(EXIF_XPSubject),
        FIELD(EXIF_YCbCrPositioning),
        FIELD(EXIF_GPSVersionID),
        FIELD(EXIF_GPSLatitudeRef),
        FIELD(EXIF_GPSLatitudeDegrees),
        FIELD(EXIF_GPSLatitudeMinutes),
        FIELD(EXIF_GPSLatitudeSeconds),
        FIELD(EXIF_GPSLongitudeRef),
        FIELD(EXIF_GPSLongitudeDegrees),
        FIELD(EXIF_GPSLongitudeMinutes),
        FIELD(EXIF_GPSLongitudeSeconds),
        FIELD(EXIF_GPSAltitudeRef),
        FIELD(EXIF_GPSAltitude),
        FIELD(EXIF_GPSTimeStampHour),
        FIELD(EXIF_GPSTimeStampMinute),
        FIELD(EXIF_GPSTimeStampSecond),
        FIELD(EXIF_GPSSatellites),
        FIELD(EXIF_GPSStatus),
        FIELD(EXIF_GPSMeasureMode),
        FIELD(EXIF_GPSDOP),
        FIELD(EXIF_GPSSpeedRef),
        FIELD(EXIF_GPSSpeed),
        FIELD(EXIF_GPSTrackRef),
        FIELD(EXIF_GPSTrack),
        FIELD(EXIF_GPSImgDirectionRef),
        FIELD(EXIF_GPSImgDirection),
        FIELD(EXIF_GPSMapDatum),
        FIELD(EXIF_GPSDestLatitudeRef),
        FIELD(EXIF_GPSDestLatitudeDegrees),
        FIELD(EXIF_GPSDestLatitudeMinutes),
        FIELD(EXIF_GPSDestLatitudeSeconds),
        FIELD(EXIF_GPSDestLongitudeRef),
        FIELD(EXIF_GPSDestLongitudeDegrees),
        FIELD(EXIF_GPSDestLongitudeMinutes),
        FIELD(EXIF_GPSDestLongitudeSeconds),
        FIELD(EXIF_GPSDestBearingRef),
        FIELD(EXIF_GPSDestBearing),
        FIELD(EXIF_GPSDestDistanceRef),
        FIELD(EXIF_GPSDestDistance),
        FIELD(EXIF_GPSDateStamp),
    };
}

} // namespace

const QHash<QString, TProperty>& PropertyTable() {
    static const QHash<QString, TProperty> table = [] {
        QHash<QString, TProperty> byName;
        for (const std::vector<TRow>& rows : {SpecialRows(), RenamedRows(), OptionRows(), ExifRows()})
            for (const TRow& row : rows)
                byName.insert(QString::fromLatin1(row.Name).toUpper(), row.Property);
        return byName;
    }();
    return table;
}
