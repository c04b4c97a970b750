#pragma once

#include "base/Bytes.h"

#include <QDateTime>
#include <array>

/// The camera maker's private block, as it was read.
struct TMakerNote {
    QByteArray Data;
    TByteOrder Order = TByteOrder::Little; ///< Of the EXIF block around it.
    uint64_t Position = 0;                 ///< In that block, since the note's offsets may count from there.
};

/// The directories of an EXIF block.
enum class TExifDirectory : uint8_t { Image, Camera, Gps, Interoperability, Thumbnail };

/// A tag that no field holds, kept as it was read, so that saving does not lose it.
struct TExifKeptTag {
    TExifDirectory Directory = TExifDirectory::Image;
    uint16_t Tag = 0;
    uint16_t Type = 0; ///< As TIFF numbers its types.
    QByteArray Values; ///< In the byte order of the block that it was read from.

    bool operator==(const TExifKeptTag&) const = default;
};

/// The EXIF, GPS and interoperability tags of an image. A field that has its initial value is not present.
struct TExifFields {
    bool EXIF_HasEXIFData = false;
    int EXIF_Orientation = 0;
    QByteArray EXIF_ImageDescription, EXIF_Make, EXIF_Model, EXIF_Software, EXIF_Artist, EXIF_DateTime, EXIF_Copyright;
    double EXIF_XResolution = 0;
    double EXIF_YResolution = 0;
    int EXIF_ResolutionUnit = 0;
    std::array<double, 2> EXIF_WhitePoint = {-1, -1};
    std::array<double, 6> EXIF_PrimaryChromaticities = {-1, -1, -1, -1, -1, -1};
    std::array<double, 3> EXIF_YCbCrCoefficients = {-1, -1, -1};
    int EXIF_YCbCrPositioning = -1;
    std::array<double, 6> EXIF_ReferenceBlackWhite = {-1, -1, -1, -1, -1, -1};
    int EXIF_XPRating = -1;
    QString EXIF_XPTitle, EXIF_XPComment, EXIF_XPAuthor, EXIF_XPKeywords, EXIF_XPSubject;

    double EXIF_ExposureTime = -1;
    double EXIF_FNumber = -1;
    int EXIF_ExposureProgram = -1;
    std::array<int, 2> EXIF_ISOSpeedRatings = {0, 0};
    QByteArray EXIF_ExifVersion, EXIF_DateTimeOriginal, EXIF_DateTimeDigitized;
    double EXIF_CompressedBitsPerPixel = 0;
    double EXIF_ShutterSpeedValue = -1;
    double EXIF_ApertureValue = -1;
    double EXIF_BrightnessValue = -1000;
    double EXIF_ExposureBiasValue = -1000;
    double EXIF_MaxApertureValue = -1000;
    double EXIF_SubjectDistance = -1;
    int EXIF_MeteringMode = -1;
    int EXIF_LightSource = -1;
    int EXIF_Flash = -1;
    double EXIF_FocalLength = -1;
    QByteArray EXIF_SubsecTime, EXIF_SubsecTimeOriginal, EXIF_SubsecTimeDigitized, EXIF_FlashPixVersion;
    int EXIF_ColorSpace = -1;
    int EXIF_ExifImageWidth = 0;
    int EXIF_ExifImageHeight = 0;
    QByteArray EXIF_RelatedSoundFile;
    double EXIF_FocalPlaneXResolution = -1;
    double EXIF_FocalPlaneYResolution = -1;
    int EXIF_FocalPlaneResolutionUnit = -1;
    double EXIF_ExposureIndex = -1;
    int EXIF_SensingMethod = -1;
    int EXIF_FileSource = -1;
    int EXIF_SceneType = -1;
    QString EXIF_UserComment;
    QByteArray EXIF_UserCommentCode; ///< The eight bytes that name the comment's encoding.
    TMakerNote EXIF_MakerNote;
    int EXIF_ExposureMode = -1;
    int EXIF_WhiteBalance = -1;
    double EXIF_DigitalZoomRatio = -1;
    int EXIF_FocalLengthIn35mmFilm = -1;
    int EXIF_SceneCaptureType = -1;
    int EXIF_GainControl = -1;
    int EXIF_Contrast = -1;
    int EXIF_Saturation = -1;
    int EXIF_Sharpness = -1;
    int EXIF_SubjectDistanceRange = -1;
    QByteArray EXIF_ImageUniqueID;

    QByteArray EXIF_GPSVersionID, EXIF_GPSLatitudeRef, EXIF_GPSLongitudeRef, EXIF_GPSAltitudeRef;
    double EXIF_GPSLatitudeDegrees = 0, EXIF_GPSLatitudeMinutes = 0, EXIF_GPSLatitudeSeconds = 0;
    double EXIF_GPSLongitudeDegrees = 0, EXIF_GPSLongitudeMinutes = 0, EXIF_GPSLongitudeSeconds = 0;
    double EXIF_GPSAltitude = 0;
    double EXIF_GPSTimeStampHour = 0, EXIF_GPSTimeStampMinute = 0, EXIF_GPSTimeStampSecond = 0;
    QByteArray EXIF_GPSSatellites, EXIF_GPSStatus, EXIF_GPSMeasureMode, EXIF_GPSMapDatum, EXIF_GPSDateStamp;
    double EXIF_GPSDOP = 0, EXIF_GPSSpeed = 0, EXIF_GPSTrack = 0, EXIF_GPSImgDirection = 0;
    QByteArray EXIF_GPSSpeedRef, EXIF_GPSTrackRef, EXIF_GPSImgDirectionRef;
    QByteArray EXIF_GPSDestLatitudeRef, EXIF_GPSDestLongitudeRef, EXIF_GPSDestBearingRef, EXIF_GPSDestDistanceRef;
    double EXIF_GPSDestLatitudeDegrees = 0, EXIF_GPSDestLatitudeMinutes = 0, EXIF_GPSDestLatitudeSeconds = 0;
    double EXIF_GPSDestLongitudeDegrees = 0, EXIF_GPSDestLongitudeMinutes = 0, EXIF_GPSDestLongitudeSeconds = 0;
    double EXIF_GPSDestBearing = 0, EXIF_GPSDestDistance = 0;

    QByteArray EXIF_InteropIndex, EXIF_InteropVersion;

    std::vector<TExifKeptTag> EXIF_KeptTags;
    TByteOrder EXIF_KeptTagsOrder = TByteOrder::Little;

    /// Whether a field holds a value, as in `HasExif(&TExifFields::EXIF_Flash)`.
    template <class TField> bool HasExif(TField TExifFields::*field) const {
        static const TExifFields unset;
        return this->*field != unset.*field;
    }

    /// Decimal degrees, negative to the south and the west.
    double EXIF_GPSLatitude() const;
    double EXIF_GPSLongitude() const;
    void SetEXIF_GPSLatitude(double degrees);
    void SetEXIF_GPSLongitude(double degrees);

    /// As in 48° 51' 29.9" N; empty when there is no position.
    QString EXIF_GPSLatitude_Str() const;
    QString EXIF_GPSLongitude_Str() const;

    /// Carries minutes and seconds of 60 and more, and turns negative degrees into the opposite reference.
    void AdjustGPSCoordinates();
};

/// Reads "yyyy:mm:dd hh:mm:ss". The result is marked UTC, as EXIF has no zone, and invalid unless the text is a date.
QDateTime EXIFDateToDateTime(const QByteArray& text);

/// Empty for an invalid date.
QByteArray DateTimeToEXIFDate(const QDateTime& moment);
