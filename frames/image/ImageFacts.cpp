#include "frames/image/ImageFacts.h"

#include "base/CodePages.h"
#include "base/Rounding.h"
#include "services/LocalizedTexts.h"

#include <QLocale>
#include <numeric>

namespace {

constexpr int PhotoOffset = 40;
constexpr int DicomOffset = 100;
constexpr int IptcApplicationRecord = 2;
constexpr int MaxDicomItems = 2000;
constexpr int MaxDicomValueLength = 200;
constexpr int DamagedPictureText = 860;
constexpr int LostPagesText = 861;

QString Shown(const QString& text) {
    return text.section(QChar(0), 0, 0).trimmed();
}

QString Shown(const QByteArray& text) {
    return Shown(DecodeTextFile(AsBytes(text)));
}

QString Shown(double number) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(number, 'g', 8);
}

template <auto Member> QString Field(const TExifFields& exif) {
    return exif.HasExif(Member) ? Shown(exif.*Member) : QString();
}

/// A shutter speed as 1/N; any other time by its whole millionths of a second, as a fraction in lowest terms.
QString ExposureTimeText(double seconds) {
    constexpr int64_t Millionths = 1'000'000;
    constexpr double LongestFraction = 1e12;
    if (!(std::abs(seconds) < LongestFraction))
        return Shown(seconds);
    if (seconds > 1.0 / Millionths && seconds < 1 && qFuzzyCompare(1 / seconds, std::round(1 / seconds)))
        return QStringLiteral("1/%1").arg(std::lround(1 / seconds));
    // The next number up, because 0.29 and its like are stored just below their value.
    const auto numerator = int64_t(std::nextafter(seconds * Millionths, HUGE_VAL));
    const int64_t divisor = std::gcd(numerator, Millionths);
    return QStringLiteral("%1/%2").arg(numerator / divisor).arg(Millionths / divisor);
}

QString Exposure(const TExifFields& exif) {
    return exif.HasExif(&TExifFields::EXIF_ExposureTime) ? ExposureTimeText(exif.EXIF_ExposureTime) + " sec"
                                                         : QString();
}

QString Position(double degrees, double minutes, double seconds, const QByteArray& reference) {
    if (degrees == 0 && minutes == 0 && seconds == 0 && Shown(reference).isEmpty())
        return {};
    const auto number = [](double value) { return QLocale().toString(value, 'f', 2); };
    return QStringLiteral("%1° %2' %3'' %4").arg(number(degrees), number(minutes), number(seconds), Shown(reference));
}

QString Latitude(const TExifFields& e) {
    return Position(e.EXIF_GPSLatitudeDegrees, e.EXIF_GPSLatitudeMinutes, e.EXIF_GPSLatitudeSeconds,
                    e.EXIF_GPSLatitudeRef);
}

QString Longitude(const TExifFields& e) {
    return Position(e.EXIF_GPSLongitudeDegrees, e.EXIF_GPSLongitudeMinutes, e.EXIF_GPSLongitudeSeconds,
                    e.EXIF_GPSLongitudeRef);
}

constexpr std::pair<const char*, QString (*)(const TExifFields&)> ExifRows[] = {
    {"ImageDescription:", Field<&TExifFields::EXIF_ImageDescription>},
    {"Make:", Field<&TExifFields::EXIF_Make>},
    {"Model:", Field<&TExifFields::EXIF_Model>},
    {"Orientation:", Field<&TExifFields::EXIF_Orientation>},
    {"XResolution:", Field<&TExifFields::EXIF_XResolution>},
    {"YResolution:", Field<&TExifFields::EXIF_YResolution>},
    {"Software:", Field<&TExifFields::EXIF_Software>},
    {"DateTime:", Field<&TExifFields::EXIF_DateTime>},
    {"Copyright:", Field<&TExifFields::EXIF_Copyright>},
    {"ExposureTime:", Exposure},
    {"FNumber:", Field<&TExifFields::EXIF_FNumber>},
    {"ExposureProgram:", Field<&TExifFields::EXIF_ExposureProgram>},
    {"ExifVersion:", Field<&TExifFields::EXIF_ExifVersion>},
    {"DateTimeOriginal:", Field<&TExifFields::EXIF_DateTimeOriginal>},
    {"DateTimeDigitized:", Field<&TExifFields::EXIF_DateTimeDigitized>},
    {"ComprBitsPerPixel:", Field<&TExifFields::EXIF_CompressedBitsPerPixel>},
    {"WhiteBalance:", Field<&TExifFields::EXIF_WhiteBalance>},
    {"ShutterSpeedValue:", Field<&TExifFields::EXIF_ShutterSpeedValue>},
    {"ApertureValue:", Field<&TExifFields::EXIF_ApertureValue>},
    {"BrightnessValue:", Field<&TExifFields::EXIF_BrightnessValue>},
    {"ExposureBiasValue:", Field<&TExifFields::EXIF_ExposureBiasValue>},
    {"MaxApertureValue:", Field<&TExifFields::EXIF_MaxApertureValue>},
    {"SubjectDistance:", Field<&TExifFields::EXIF_SubjectDistance>},
    {"MeteringMode:", Field<&TExifFields::EXIF_MeteringMode>},
    {"LightSource:", Field<&TExifFields::EXIF_LightSource>},
    {"Flash:", Field<&TExifFields::EXIF_Flash>},
    {"FocalLength:", Field<&TExifFields::EXIF_FocalLength>},
    {"SubsecTime:", Field<&TExifFields::EXIF_SubsecTime>},
    {"SubsecTimeOriginal:", Field<&TExifFields::EXIF_SubsecTimeOriginal>},
    {"SubsecTimeDigitized:", Field<&TExifFields::EXIF_SubsecTimeDigitized>},
    {"FlashPixVersion:", Field<&TExifFields::EXIF_FlashPixVersion>},
    {"ColorSpace:", Field<&TExifFields::EXIF_ColorSpace>},
    {"ExifImageWidth:", Field<&TExifFields::EXIF_ExifImageWidth>},
    {"ExifImageHeight:", Field<&TExifFields::EXIF_ExifImageHeight>},
    {"RelatedSoundFile:", Field<&TExifFields::EXIF_RelatedSoundFile>},
    {"FocalPlaneXRes:", Field<&TExifFields::EXIF_FocalPlaneXResolution>},
    {"FocalPlaneYRes:", Field<&TExifFields::EXIF_FocalPlaneYResolution>},
    {"FocalPlaneResUnit:", Field<&TExifFields::EXIF_FocalPlaneResolutionUnit>},
    {"ExposureIndex:", Field<&TExifFields::EXIF_ExposureIndex>},
    {"SensingMethod:", Field<&TExifFields::EXIF_SensingMethod>},
    {"FileSource:", Field<&TExifFields::EXIF_FileSource>},
    {"SceneType:", Field<&TExifFields::EXIF_SceneType>},
    {"UserComment:", Field<&TExifFields::EXIF_UserComment>},
    {"XP Title:", Field<&TExifFields::EXIF_XPTitle>},
    {"XP Comment:", Field<&TExifFields::EXIF_XPComment>},
    {"XP Author:", Field<&TExifFields::EXIF_XPAuthor>},
    {"XP Keywords:", Field<&TExifFields::EXIF_XPKeywords>},
    {"XP Subject:", Field<&TExifFields::EXIF_XPSubject>},
    {"GPS Version ID:", Field<&TExifFields::EXIF_GPSVersionID>},
    {"GPS Datestamp:", Field<&TExifFields::EXIF_GPSDateStamp>},
    {"GPS Altitude:", Field<&TExifFields::EXIF_GPSAltitude>},
    {"GPS Latitude:", Latitude},
    {"GPS Longitude:", Longitude},
};

constexpr std::pair<int, const char*> IptcRows[] = {
    {5, "Title:"},
    {120, "Caption:"},
    {25, "Keywords:"},
    {40, "SpecialInstructions:"},
    {55, "DateCreated:"},
    {60, "TimeCreated:"},
    {80, "By-line1:"},
    {85, "By-line2:"},
    {90, "City:"},
    {95, "State/Province:"},
    {100, "CountryCode:"},
    {101, "CountryName:"},
    {103, "JobIdentifier:"},
    {110, "Credit:"},
    {115, "Source:"},
    {122, "Writer/Editor:"},
    {7, "Edit status:"},
    {10, "Urgency:"},
    {15, "Category:"},
    {20, "SupplCategory:"},
    {22, "FixtureIdentifier:"},
    {30, "ReleaseDate:"},
    {35, "ReleaseTime:"},
    {45, "ReferenceService"},
    {47, "ReferenceDate:"},
    {50, "ReferenceNumber:"},
    {65, "OriginatingProg:"},
    {70, "ProgramVersion:"},
    {75, "ObjectCycle:"},
    {116, "Copyright:"},
    {130, "ImageType:"},
};

QString DicomValue(const TIEDicomTags& tags, int index) {
    const TIEDicomTag& tag = *tags.GetTag(index);
    if (std::ranges::count(std::array{dvOB, dvOF, dvOW, dvSQ, dvUN, dvAT}, tag.DataType))
        return {};
    return Shown(tags.GetTagString(index).left(MaxDicomValueLength));
}

// The items of a sequence follow its own line.
void ListDicomTags(const TIEDicomTags& tags, TFileInfoGroup& group) {
    for (int index = 0; index < tags.Count() && group.FiiList.size() < MaxDicomItems; ++index) {
        const QString description = tags.GetTagDescription(index);
        group.AddInfo((description.isEmpty() ? QStringLiteral("Unknown") : description) + u':',
                      DicomValue(tags, index));
        for (const TIEDicomTags& item : tags.GetTag(index)->Children)
            ListDicomTags(item, group);
    }
}

TFileInfoGroup TitledIfFilled(TFileInfoGroup group, const char* title) {
    if (!group.FiiList.empty())
        group.Title = title;
    return group;
}

} // namespace

TFileInfoGroup ImageFileInfo(const TIOParamsVals& params) {
    TFileInfoGroup group{.Title = GetLocalizedString(100), .Offset = PhotoOffset};
    group.AddInfo(GetLocalizedString(101) + u':', QStringLiteral("%1x%2").arg(params.Width).arg(params.Height));
    if (params.HasOwnResolution)
        group.AddInfo(GetLocalizedString(102) + u':', QString::number(params.DpiX));
    for (const auto& [label, valueOf] : ExifRows)
        if (const QString value = valueOf(params); params.EXIF_HasEXIFData && !value.isEmpty())
            group.AddInfo(label, value);
    return group;
}

TFileInfoGroup GetIPTCFileInfo(const TIOParamsVals& params) {
    TFileInfoGroup group{.Offset = PhotoOffset};
    for (const auto& [dataSet, label] : IptcRows)
        if (const QString value = Shown(params.IPTC_Info.ReadIPTCField(IptcApplicationRecord, dataSet));
            !value.isEmpty())
            group.AddInfo(label, value);
    return TitledIfFilled(group, "IPTC Metadata");
}

TFileInfoGroup GetDicomFileInfo(const TIOParamsVals& params) {
    TFileInfoGroup group{.Offset = DicomOffset};
    ListDicomTags(params.DICOM_Tags, group);
    return TitledIfFilled(group, "DICOM Metadata");
}

QString DamageNotice(const TIOParamsVals& params) {
    return DamageNotice(params.IsMissingPages, params.IsIncomplete);
}

QString DamageNotice(bool isMissingPages, bool isIncomplete) {
    // Pages that are missing altogether are the harder loss to see: the page strip cannot show what is not there.
    if (isMissingPages)
        return GetLocalizedString(LostPagesText);
    return isIncomplete ? GetLocalizedString(DamagedPictureText) : QString();
}
