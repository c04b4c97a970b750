#include "image/codecs/tiff/ExifTags.h"

#include "base/CodePages.h"
#include "image/codecs/Reading.h"
#include "image/codecs/tiff/TagsHandler.h"
#include "image/codecs/tiff/TiffTags.h"

#include <variant>

using namespace std::string_view_literals;

namespace {

using F = TExifFields;
using TTriple = std::array<double F::*, 3>;
using TField =
    std::variant<int F::*, double F::*, QByteArray F::*, QString F::*, std::array<int, 2> F::*,
                 std::array<double, 2> F::*, std::array<double, 3> F::*, std::array<double, 6> F::*, TTriple>;

/// A tag and the field that holds it. The type is named where it is not the usual one for the field.
struct TExifTag {
    uint16_t Tag;
    TField Field;
    TIETagType Type = ttUnknown;
};

constexpr TExifTag PageTags[] = {
    {270, &F::EXIF_ImageDescription},
    {271, &F::EXIF_Make},
    {272, &F::EXIF_Model},
    {274, &F::EXIF_Orientation},
    {282, &F::EXIF_XResolution},
    {283, &F::EXIF_YResolution},
    {296, &F::EXIF_ResolutionUnit},
    {305, &F::EXIF_Software},
    {306, &F::EXIF_DateTime},
    {315, &F::EXIF_Artist},
    {318, &F::EXIF_WhitePoint},
    {319, &F::EXIF_PrimaryChromaticities},
    {529, &F::EXIF_YCbCrCoefficients},
    {531, &F::EXIF_YCbCrPositioning},
    {532, &F::EXIF_ReferenceBlackWhite},
    {18246, &F::EXIF_XPRating},
    {33432, &F::EXIF_Copyright},
    {40091, &F::EXIF_XPTitle},
    {40092, &F::EXIF_XPComment},
    {40093, &F::EXIF_XPAuthor},
    {40094, &F::EXIF_XPKeywords},
    {40095, &F::EXIF_XPSubject},
};

constexpr TExifTag CameraTags[] = {
    {33434, &F::EXIF_ExposureTime},
    {33437, &F::EXIF_FNumber},
    {34850, &F::EXIF_ExposureProgram},
    {34855, &F::EXIF_ISOSpeedRatings},
    {36864, &F::EXIF_ExifVersion, ttUndefined},
    {36867, &F::EXIF_DateTimeOriginal},
    {36868, &F::EXIF_DateTimeDigitized},
    {37122, &F::EXIF_CompressedBitsPerPixel},
    {37377, &F::EXIF_ShutterSpeedValue, ttSRational},
    {37378, &F::EXIF_ApertureValue},
    {37379, &F::EXIF_BrightnessValue, ttSRational},
    {37380, &F::EXIF_ExposureBiasValue, ttSRational},
    {37381, &F::EXIF_MaxApertureValue},
    {37382, &F::EXIF_SubjectDistance},
    {37383, &F::EXIF_MeteringMode},
    {37384, &F::EXIF_LightSource},
    {37385, &F::EXIF_Flash},
    {37386, &F::EXIF_FocalLength},
    {37520, &F::EXIF_SubsecTime},
    {37521, &F::EXIF_SubsecTimeOriginal},
    {37522, &F::EXIF_SubsecTimeDigitized},
    {40960, &F::EXIF_FlashPixVersion, ttUndefined},
    {40961, &F::EXIF_ColorSpace},
    {40962, &F::EXIF_ExifImageWidth, ttLong},
    {40963, &F::EXIF_ExifImageHeight, ttLong},
    {40964, &F::EXIF_RelatedSoundFile},
    {41486, &F::EXIF_FocalPlaneXResolution},
    {41487, &F::EXIF_FocalPlaneYResolution},
    {41488, &F::EXIF_FocalPlaneResolutionUnit},
    {41493, &F::EXIF_ExposureIndex},
    {41495, &F::EXIF_SensingMethod},
    {41728, &F::EXIF_FileSource, ttUndefined},
    {41729, &F::EXIF_SceneType, ttUndefined},
    {41986, &F::EXIF_ExposureMode},
    {41987, &F::EXIF_WhiteBalance},
    {41988, &F::EXIF_DigitalZoomRatio},
    {41989, &F::EXIF_FocalLengthIn35mmFilm},
    {41990, &F::EXIF_SceneCaptureType},
    {41991, &F::EXIF_GainControl},
    {41992, &F::EXIF_Contrast},
    {41993, &F::EXIF_Saturation},
    {41994, &F::EXIF_Sharpness},
    {41996, &F::EXIF_SubjectDistanceRange},
    {42016, &F::EXIF_ImageUniqueID},
};

constexpr TExifTag InteropTags[] = {
    {1, &F::EXIF_InteropIndex},
    {2, &F::EXIF_InteropVersion, ttUndefined},
};

constexpr TExifTag GpsTags[] = {
    {7, TTriple{&F::EXIF_GPSTimeStampHour, &F::EXIF_GPSTimeStampMinute, &F::EXIF_GPSTimeStampSecond}},
    {8, &F::EXIF_GPSSatellites},
    {9, &F::EXIF_GPSStatus},
    {10, &F::EXIF_GPSMeasureMode},
    {11, &F::EXIF_GPSDOP},
    {18, &F::EXIF_GPSMapDatum},
    {29, &F::EXIF_GPSDateStamp},
};

/// A GPS value, in the tag after the one that names its unit or direction. That one tells whether it is present.
struct TGpsMeasure {
    uint16_t ReferenceTag;
    QByteArray F::*Reference;
    TField Value;
};

constexpr TGpsMeasure GpsMeasures[] = {
    {1, &F::EXIF_GPSLatitudeRef,
     TTriple{&F::EXIF_GPSLatitudeDegrees, &F::EXIF_GPSLatitudeMinutes, &F::EXIF_GPSLatitudeSeconds}},
    {3, &F::EXIF_GPSLongitudeRef,
     TTriple{&F::EXIF_GPSLongitudeDegrees, &F::EXIF_GPSLongitudeMinutes, &F::EXIF_GPSLongitudeSeconds}},
    {12, &F::EXIF_GPSSpeedRef, &F::EXIF_GPSSpeed},
    {14, &F::EXIF_GPSTrackRef, &F::EXIF_GPSTrack},
    {16, &F::EXIF_GPSImgDirectionRef, &F::EXIF_GPSImgDirection},
    {19, &F::EXIF_GPSDestLatitudeRef,
     TTriple{&F::EXIF_GPSDestLatitudeDegrees, &F::EXIF_GPSDestLatitudeMinutes, &F::EXIF_GPSDestLatitudeSeconds}},
    {21, &F::EXIF_GPSDestLongitudeRef,
     TTriple{&F::EXIF_GPSDestLongitudeDegrees, &F::EXIF_GPSDestLongitudeMinutes, &F::EXIF_GPSDestLongitudeSeconds}},
    {23, &F::EXIF_GPSDestBearingRef, &F::EXIF_GPSDestBearing},
    {25, &F::EXIF_GPSDestDistanceRef, &F::EXIF_GPSDestDistance},
};

constexpr uint16_t GpsVersionTag = 0;
constexpr uint16_t GpsAltitudeRefTag = 5;
constexpr uint16_t GpsAltitudeTag = 6;
constexpr int GpsVersionSize = 4;
constexpr std::string_view UnicodeComment = "UNICODE\0"sv;

/// Reads one tag into its field, which keeps its value when the tag is absent.
struct TFieldReader {
    const TIETIFFIFDReader& In;
    TExifFields& Exif;
    uint16_t Tag;

    void operator()(int F::*field) const { Exif.*field = In.ReadInt(Tag, Exif.*field); }
    void operator()(double F::*field) const { Exif.*field = In.ReadRational(Tag, 0, Exif.*field); }
    void operator()(QByteArray F::*field) const { Exif.*field = In.ReadString(Tag); }
    void operator()(QString F::*field) const { Exif.*field = In.ReadWideString(Tag); }

    void operator()(std::array<int, 2> F::*field) const {
        Exif.*field = {In.ReadInt(Tag, 0), int(In.ReadInteger(Tag, 1, 0))};
    }

    template <size_t Count> void operator()(std::array<double, Count> F::*field) const {
        for (size_t i = 0; i < Count; ++i)
            (Exif.*field)[i] = In.ReadRational(Tag, i, (Exif.*field)[i]);
    }

    void operator()(const TTriple& fields) const {
        for (size_t i = 0; i < fields.size(); ++i)
            Exif.*fields[i] = In.ReadRational(Tag, i, 0);
    }
};

/// Writes one field as its tag.
struct TFieldWriter {
    TIETIFFIFDWriter& Out;
    const TExifFields& Exif;
    uint16_t Tag;
    TIETagType Type;

    TIETagType TypeOr(TIETagType usual) const { return Type == ttUnknown ? usual : Type; }

    void operator()(int F::*field) const { Out.WriteIntegers(Tag, TypeOr(ttShort), {uint32_t(Exif.*field)}); }
    void operator()(double F::*field) const { Out.WriteRationals(Tag, {Exif.*field}, TypeOr(ttRational)); }
    void operator()(QString F::*field) const { Out.WriteWideString(Tag, Exif.*field); }

    void operator()(QByteArray F::*field) const {
        if (Type == ttUndefined)
            Out.WriteArrayOfByte(Tag, Type, AsBytes(Exif.*field));
        else
            Out.WriteString(Tag, Exif.*field);
    }

    void operator()(std::array<int, 2> F::*field) const {
        const auto& values = Exif.*field;
        Out.WriteIntegers(Tag, ttShort, {values.begin(), values.end() - (values.back() == 0)});
    }

    template <size_t Count> void operator()(std::array<double, Count> F::*field) const {
        Out.WriteRationals(Tag, {(Exif.*field).begin(), (Exif.*field).end()});
    }

    void operator()(const TTriple& fields) const {
        Out.WriteRationals(Tag, {Exif.*fields[0], Exif.*fields[1], Exif.*fields[2]});
    }
};

/// Tells whether a field holds a value.
struct TFieldPresence {
    const TExifFields& Exif;

    bool operator()(const TTriple& fields) const { return std::ranges::any_of(fields, *this); }
    template <class TValue> bool operator()(TValue F::*field) const { return Exif.HasExif(field); }
};

/// Tags that describe the pixels of a page or point to other data. They never travel with the EXIF fields.
constexpr uint16_t LayoutTags[] = {254, 255, 256, 257,   258,   259,   262,   263,   266,   273,   274,   277,  278,
                                   279, 280, 281, 284,   290,   291,   292,   293,   317,   320,   322,   323,  324,
                                   325, 330, 338, 339,   340,   341,   347,   513,   514,   515,   517,   518,  519,
                                   520, 521, 700, 33723, 34377, 34665, 34675, 34853, 37500, 40965, 59932, 59933};

/// Larger values are more likely a picture or a private block than a tag to be kept.
constexpr qsizetype MaxKeptSize = 1 << 16;

const TExifTag* FindAmong(std::span<const TExifTag> tags, uint16_t tag) {
    const auto found = std::ranges::find(tags, tag, &TExifTag::Tag);
    return found == tags.end() ? nullptr : &*found;
}

/// Whether the GPS writer gives the tag: the version always, the rest where their fields hold a value.
bool IsWrittenGpsTag(uint16_t tag, const TExifFields& exif) {
    if (tag == GpsVersionTag)
        return true;
    if (tag == GpsAltitudeRefTag || tag == GpsAltitudeTag)
        return exif.HasExif(&F::EXIF_GPSAltitudeRef);
    for (const TGpsMeasure& measure : GpsMeasures) {
        if (measure.ReferenceTag == tag || measure.ReferenceTag + 1 == tag)
            return exif.HasExif(measure.Reference);
    }
    const TExifTag* field = FindAmong(GpsTags, tag);
    return field && std::visit(TFieldPresence{exif}, field->Field);
}

std::span<const TExifTag> FieldsOf(TExifDirectory directory) {
    switch (directory) {
    case TExifDirectory::Image:
        return PageTags;
    case TExifDirectory::Camera:
        return CameraTags;
    case TExifDirectory::Interoperability:
        return InteropTags;
    default:
        return {};
    }
}

/// Whether the writer gives the tag of a directory itself, or a field of ours holds its value. A field holds no
/// value that is its unset one, such as a width of 0, and then the tag is kept as it was.
bool IsWrittenByUs(TExifDirectory directory, uint16_t tag, const TExifFields& exif) {
    if (std::ranges::count(LayoutTags, tag) > 0 || (directory == TExifDirectory::Image && tag == Tiff::ResolutionUnit))
        return true;
    if (directory == TExifDirectory::Gps)
        return IsWrittenGpsTag(tag, exif);
    // A comment of no text, or of none that can be read, is kept as it was.
    if (tag == Tiff::UserComment)
        return !exif.EXIF_UserComment.isEmpty();
    const TExifTag* field = FindAmong(FieldsOf(directory), tag);
    return field && std::visit(TFieldPresence{exif}, field->Field);
}

/// Keeps the tags of a directory that no field holds, as they are, apart from offsets into the block.
void KeepOtherTags(const TIETIFFIFDReader& in, TExifDirectory directory, TExifFields& exif) {
    for (const TTiffEntry& entry : in.Entries()) {
        const bool isPlainValue = entry.Type >= ttByte && entry.Type <= ttDouble && entry.Count > 0 &&
                                  entry.Data.size() == entry.Count * TIFFTypeSize(entry.Type);
        if (isPlainValue && qsizetype(entry.Data.size()) <= MaxKeptSize && !IsWrittenByUs(directory, entry.Tag, exif))
            exif.EXIF_KeptTags.push_back({directory, entry.Tag, uint16_t(entry.Type), ToByteArray(entry.Data)});
    }
}

/// Each value in the other byte order; a rational is two values.
QByteArray Swapped(QByteArray values, TIETagType type) {
    const int size = type == ttRational || type == ttSRational ? 4 : TIFFTypeSize(type);
    for (qsizetype i = 0; size > 1 && i + size <= values.size(); i += size)
        std::reverse(values.begin() + i, values.begin() + i + size);
    return values;
}

bool HasKeptTags(const TExifFields& exif, TExifDirectory directory) {
    return std::ranges::any_of(exif.EXIF_KeptTags,
                               [directory](const TExifKeptTag& kept) { return kept.Directory == directory; });
}

void ReadTags(std::span<const TExifTag> tags, const TIETIFFIFDReader& in, TExifFields& exif) {
    for (const TExifTag& tag : tags)
        std::visit(TFieldReader{in, exif, tag.Tag}, tag.Field);
}

void WriteTags(std::span<const TExifTag> tags, TIETIFFIFDWriter& out, const TExifFields& exif) {
    for (const TExifTag& tag : tags) {
        if (std::visit(TFieldPresence{exif}, tag.Field))
            std::visit(TFieldWriter{out, exif, tag.Tag, tag.Type}, tag.Field);
    }
}

/// Writers disagree on the byte order of a Unicode comment. In most scripts the high bytes vary less.
TByteOrder GuessUtf16Order(TBytes text, TByteOrder fallback) {
    int bigEndianLead = 0;
    for (size_t i = 2; i < text.size(); ++i)
        bigEndianLead += text[i] == text[i - 2] || text[i] == 0 ? (i % 2 == 0 ? 1 : -1) : 0;
    return bigEndianLead == 0 ? fallback : bigEndianLead > 0 ? TByteOrder::Big : TByteOrder::Little;
}

void TIFFReadUserComment(const TIETIFFIFDReader& camera, TExifFields& exif) {
    const TBytes bytes = camera.ReadRawData(Tiff::UserComment);
    if (bytes.size() <= UnicodeComment.size())
        return;
    const TBytes text = bytes.subspan(UnicodeComment.size());
    exif.EXIF_UserCommentCode = ToByteArray(bytes.first(UnicodeComment.size()));
    if (StartsWith(bytes, UnicodeComment))
        exif.EXIF_UserComment = TByteReader(text, GuessUtf16Order(text, camera.File().Order())).Utf16(text.size() / 2);
    else
        exif.EXIF_UserComment = DecodeText(text, IsValidUtf8(text) ? CodePage::Utf8 : CodePage::Ansi);
    exif.EXIF_UserComment = exif.EXIF_UserComment.section(QChar(), 0, 0).trimmed();
}

void TIFFWriteUserComment(TIETIFFIFDWriter& camera, const TExifFields& exif) {
    const QString& text = exif.EXIF_UserComment;
    if (text.isEmpty())
        return;
    TByteWriter comment(camera.Out().Order());
    if (exif.EXIF_UserCommentCode.startsWith("ASCII") && text.toUtf8().size() == text.size())
        comment.Text("ASCII\0\0\0"sv).Bytes(text.toUtf8()).U8(0);
    else
        comment.Text(UnicodeComment).Utf16(text).U16(0);
    camera.WriteArrayOfByte(Tiff::UserComment, ttUndefined, AsBytes(comment.Data()));
}

void ReadGps(const TIETIFFIFDReader& gps, TExifFields& exif) {
    if (gps.Entries().empty())
        return;
    // Four bytes, each a number, so a zero among them ends nothing.
    QByteArrayList version;
    if (const TTiffEntry* entry = gps.FindTAG(GpsVersionTag))
        for (uint64_t i = 0; i < std::min<uint64_t>(entry->Count, GpsVersionSize); ++i)
            version.append(QByteArray::number(gps.ReadInteger(GpsVersionTag, i, 0)));
    exif.EXIF_GPSVersionID = version.join('.');
    ReadTags(GpsTags, gps, exif);
    for (const TGpsMeasure& measure : GpsMeasures)
        std::visit(TFieldReader{gps, exif, uint16_t(measure.ReferenceTag + 1)}, measure.Value);
    for (const TGpsMeasure& measure : GpsMeasures)
        exif.*measure.Reference = gps.ReadString(measure.ReferenceTag);
    const TExifFields read = exif;
    exif.AdjustGPSCoordinates();
    // Adjusting gives a direction even to a coordinate that is not there.
    for (const TGpsMeasure& measure : GpsMeasures) {
        if (!gps.FindTAG(measure.ReferenceTag + 1))
            exif.*measure.Reference = read.*measure.Reference;
    }
    if (gps.FindTAG(GpsAltitudeTag)) {
        exif.EXIF_GPSAltitudeRef = QByteArray::number(gps.ReadInt(GpsAltitudeRefTag, 0));
        exif.EXIF_GPSAltitude = gps.ReadRational(GpsAltitudeTag, 0, 0);
    }
    // Such as a reference without its measure, or an empty one: no field holds them.
    KeepOtherTags(gps, TExifDirectory::Gps, exif);
}

/// Whether any GPS tag has a value, which is what the GPS directory is written for.
bool HasGps(const TExifFields& exif) {
    const auto hasTag = [&](const TExifTag& tag) { return std::visit(TFieldPresence{exif}, tag.Field); };
    const auto hasMeasure = [&](const TGpsMeasure& measure) { return exif.HasExif(measure.Reference); };
    return exif.HasExif(&F::EXIF_GPSVersionID) || exif.HasExif(&F::EXIF_GPSAltitudeRef) ||
           HasKeptTags(exif, TExifDirectory::Gps) || std::ranges::any_of(GpsTags, hasTag) ||
           std::ranges::any_of(GpsMeasures, hasMeasure);
}

uint32_t TIFFWriteGPSIFD(TByteWriter& out, const TExifFields& exif) {
    TIETIFFIFDWriter gps(out);
    // The version is mandatory, so a directory read without one is written as version 2.2.
    const QByteArray written = exif.HasExif(&F::EXIF_GPSVersionID) ? exif.EXIF_GPSVersionID : "2.2.0.0";
    std::vector<uint32_t> version;
    for (const QByteArray& part : written.split('.'))
        version.push_back(part.toUInt());
    version.resize(GpsVersionSize);
    TIFFWriteKeptTags(gps, exif, TExifDirectory::Gps);
    gps.WriteIntegers(GpsVersionTag, ttByte, version);
    WriteTags(GpsTags, gps, exif);
    for (const TGpsMeasure& measure : GpsMeasures) {
        gps.WriteString(measure.ReferenceTag, exif.*measure.Reference);
        if (exif.HasExif(measure.Reference))
            std::visit(TFieldWriter{gps, exif, uint16_t(measure.ReferenceTag + 1), ttUnknown}, measure.Value);
    }
    if (exif.HasExif(&F::EXIF_GPSAltitudeRef)) {
        gps.WriteIntegers(GpsAltitudeRefTag, ttByte, {exif.EXIF_GPSAltitudeRef.toUInt()});
        gps.WriteRationals(GpsAltitudeTag, {exif.EXIF_GPSAltitude});
    }
    return gps.Finish();
}

/// Where nothing written so far is in the way, the note goes where it stood in the block that it was read from, so
/// that its bytes stay as they were, whatever its offsets count from. Elsewhere a note of a known shape is moved with
/// its offsets, and one of another shape keeps its bytes: most such notes count their offsets from themselves.
void WriteMakerNote(TIETIFFIFDWriter& camera, const TMakerNote& note) {
    constexpr uint64_t MaxGap = 16384;
    if (note.Data.isEmpty())
        return;
    const TIETagsHandler handler(note);
    const uint32_t next = camera.NextPosition();
    TByteWriter& out = camera.Out();
    if (note.Position >= next && note.Position - next <= MaxGap) {
        out.Fill(note.Position - next);
        camera.AddTag(Tiff::MakerNote, ttUndefined, uint32_t(note.Data.size()), uint32_t(note.Position));
        out.Bytes(note.Data);
    } else {
        const QByteArray moved = handler.RelocatedTo(next);
        if (handler.IsKnownShape() && moved.isEmpty())
            return;
        camera.WriteArrayOfByte(Tiff::MakerNote, ttUndefined, AsBytes(handler.IsKnownShape() ? moved : note.Data));
    }
    if (const uint64_t reach = handler.ReachPastEnd(); reach <= MaxGap)
        out.Fill(reach);
}

void WriteCameraDirectory(TIETIFFIFDWriter& page, const TExifFields& exif) {
    TIETIFFIFDWriter camera(page.Out());
    TIFFWriteKeptTags(camera, exif, TExifDirectory::Camera);
    WriteTags(CameraTags, camera, exif);
    TIFFWriteUserComment(camera, exif);
    WriteMakerNote(camera, exif.EXIF_MakerNote);
    if (exif.HasExif(&F::EXIF_InteropIndex) || HasKeptTags(exif, TExifDirectory::Interoperability)) {
        TIETIFFIFDWriter interop(page.Out());
        TIFFWriteKeptTags(interop, exif, TExifDirectory::Interoperability);
        WriteTags(InteropTags, interop, exif);
        camera.WriteSingleLong(Tiff::InteropIFD, interop.Finish());
    }
    if (!camera.IsEmpty())
        page.WriteSingleLong(Tiff::ExifIFD, camera.Finish());
}

} // namespace

void TIFFReadEXIF(const TIETIFFIFDReader& page, TIOParamsVals& params) {
    TExifFields& exif = params;
    exif = {};
    ReadTags(PageTags, page, exif);
    if (exif.EXIF_ResolutionUnit == Tiff::UnitCentimeter) {
        exif.EXIF_XResolution *= CentimetersPerInch;
        exif.EXIF_YResolution *= CentimetersPerInch;
    }
    params.TIFF_Orientation = page.ReadInt(Tiff::Orientation, 1);
    params.TIFF_ImageDescription = exif.EXIF_ImageDescription;

    // Raw files, and some early cameras, keep the camera's tags in the page itself.
    const TIETIFFIFDReader own = page.SubDirectory(Tiff::ExifIFD);
    const TIETIFFIFDReader& camera = own.Entries().empty() ? page : own;
    exif.EXIF_KeptTagsOrder = page.File().Order();
    ReadTags(CameraTags, camera, exif);
    TIFFReadUserComment(camera, exif);
    if (!own.Entries().empty())
        KeepOtherTags(own, TExifDirectory::Camera, exif);
    const TIETIFFIFDReader interop = camera.SubDirectory(Tiff::InteropIFD);
    ReadTags(InteropTags, interop, exif);
    KeepOtherTags(interop, TExifDirectory::Interoperability, exif);
    if (const TBytes note = camera.ReadRawData(Tiff::MakerNote); !note.empty())
        exif.EXIF_MakerNote = {ToByteArray(note), page.File().Order(),
                               uint64_t(note.data() - page.File().Data().data())};
    ReadGps(page.SubDirectory(Tiff::GpsIFD), exif);
    exif.EXIF_HasEXIFData = !own.Entries().empty() || HasGps(exif);
}

void TIFFWriteEXIF(TIETIFFIFDWriter& page, const TIOParamsVals& params) {
    WriteTags(PageTags, page, params);
    page.WriteSingleShort(Tiff::Orientation, params.TIFF_Orientation);
    page.WriteSingleShort(Tiff::ResolutionUnit, Tiff::UnitInch);
    WriteCameraDirectory(page, params);
    if (HasGps(params))
        page.WriteSingleLong(Tiff::GpsIFD, TIFFWriteGPSIFD(page.Out(), params));
}

void TIFFKeepEXIFPageTags(const TIETIFFIFDReader& image, const TIETIFFIFDReader& thumbnail, TExifFields& exif) {
    KeepOtherTags(image, TExifDirectory::Image, exif);
    KeepOtherTags(thumbnail, TExifDirectory::Thumbnail, exif);
}

void TIFFWriteKeptTags(TIETIFFIFDWriter& out, const TExifFields& exif, TExifDirectory directory) {
    for (const TExifKeptTag& kept : exif.EXIF_KeptTags) {
        if (kept.Directory != directory)
            continue;
        const auto type = TIETagType(kept.Type);
        const bool isSameOrder = exif.EXIF_KeptTagsOrder == out.Out().Order();
        out.WriteArrayOfByte(kept.Tag, type, AsBytes(isSameOrder ? kept.Values : Swapped(kept.Values, type)));
    }
}
