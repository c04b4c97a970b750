#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/tiff/IfdWriter.h"
#include "image/codecs/tiff/TagsHandler.h"
#include "image/codecs/tiff/TagsReader.h"
#include "image/codecs/tiff/TiffTags.h"
#include "tests/image/codecs/Pictures.h"

#include <QRegularExpression>

namespace {

class Metadata : public TCodecTest {
protected:
    /// The parameters of a JPEG file that ExifTool has given these tags.
    TIOParamsVals Tagged(const QString& tags) const {
        Write("tagged.jpg", Save("tagged.jpg", Photo()));
        Shell("exiftool -q -n " + tags + " tagged.jpg");
        TIOParamsVals params;
        Load("tagged.jpg", Read("tagged.jpg"), params);
        return params;
    }

    /// The values of each file, set apart by bars. One ExifTool reads them all, as it is slow to start.
    QByteArrayList TagsOfEach(const QStringList& names, const QString& tags) const {
        const QString next = " -echo3 @ -execute ";
        const QByteArray all = Shell("exiftool " + names.join(next) + " -common_args -n -s3 " + tags);
        return all.trimmed().replace("\n@\n", "@").replace('\n', '|').split('@');
    }

    QByteArray TagsOf(const QString& name, const QString& tags) const { return TagsOfEach({name}, tags).front(); }
};

const QString CameraTags =
    "-Make=Maker -ExposureTime=0.004 -ExposureCompensation=-0.5 -ISO=400 -UserComment=Grüße -XPTitle=Žluť "
    "-GPSLatitude=48.5 -GPSLatitudeRef=S -GPSAltitude=12.5 -GPSAltitudeRef=1 -InteropIndex=R98 -IPTC:City=Prague "
    "-XMP:Rating=4";

} // namespace

TEST_F(Metadata, IsReadInEitherByteOrderAndSurvivesSaving) {
    for (const char* order : {"II", "MM"}) {
        const TIOParamsVals params =
            Tagged(CameraTags + " -GPSVersionID='2 0 1 0' -FocalPlaneXResolution=3000000000 -ExifByteOrder=" + order);
        EXPECT_EQ(params.EXIF_Make, "Maker");
        EXPECT_EQ(params.EXIF_GPSVersionID, "2.0.1.0");
        EXPECT_EQ(params.EXIF_ExposureBiasValue, -0.5);
        EXPECT_EQ(params.EXIF_FocalPlaneXResolution, 3e9);
        EXPECT_EQ(params.EXIF_UserComment, "Grüße");
        EXPECT_EQ(params.EXIF_GPSLatitude(), -48.5);
        EXPECT_EQ(params.EXIF_GPSLongitude_Str(), "");
        EXPECT_FALSE(params.HasExif(&TExifFields::EXIF_Flash) || params.HasExif(&TExifFields::EXIF_Orientation));

        const QString names =
            QString(CameraTags).remove(QRegularExpression("=\\S+")) + " -Flash -GPSLongitude -Warning";
        for (const char* name : {"a.jpg", "a.tif", "a.psd", "a.png"})
            Write(name, Save(name, Photo(), params));
        const QByteArrayList seen = TagsOfEach({"tagged.jpg", "a.jpg", "a.tif", "a.psd", "a.png"}, names);
        EXPECT_EQ(seen, (QByteArrayList{seen[0], seen[0], seen[0], "Prague|4", seen[0]}));
        TIOParamsVals png;
        Load("a.png", Read("a.png"), png);
        EXPECT_EQ(png.EXIF_Make + png.IPTC_Info.ReadIPTCField(2, 90), "MakerPrague");
        EXPECT_TRUE(png.XMP_Info.contains("<xmp:Rating>4</xmp:Rating>"));
        EXPECT_EQ(TagsOf("a.png", "-validate -warning -a"), "0 0 0") << "No errors, warnings or minor warnings.";
    }
}

TEST_F(Metadata, KeepsAThumbnailAsItWasStored) {
    Write("thumbnail.jpg", Save("thumbnail.jpg", Photo(16, 8)));
    TIOParamsVals params = Tagged("-Orientation=6 '-ThumbnailImage<=thumbnail.jpg'");
    EXPECT_EQ(params.EXIF_Bitmap.Width(), 8);
    Write("a.jpg", Save("a.jpg", Photo(), params));
    Shell("exiftool -b -ThumbnailImage a.jpg > again.jpg");
    EXPECT_TRUE(LooksLike(ReadIndependently("again.jpg"), Photo(16, 8), 40));

    params.EnableAdjustOrientation = true;
    EXPECT_TRUE(LooksLike(Load("a.jpg", Read("a.jpg"), params), ReadIndependently("a.jpg -auto-orient")));
    EXPECT_EQ(params.EXIF_Orientation, 1);
}

TEST_F(Metadata, KeepsEveryTagThatSavingDoesNotChange) {
    Write("thumbnail.jpg", Save("thumbnail.jpg", Photo(16, 8)));
    const QString kept = "-ComponentsConfiguration -SubjectArea -ExifImageWidth -LensModel -GPSProcessingMethod "
                         "-GPSDifferential -RelatedImageWidth -IFD1:XResolution -IFD1:YResolution -IFD1:ResolutionUnit "
                         "-GPSAltitudeRef";
    for (const char* order : {"II", "MM"}) {
        const TIOParamsVals params =
            Tagged("-ComponentsConfiguration='1 2 3 0' -SubjectArea='10 20' -ExifImageWidth=0 -LensModel=Zoom "
                   "-GPSProcessingMethod=GPS -GPSDifferential=1 -InteropIndex=R98 -RelatedImageWidth=640 "
                   "'-ThumbnailImage<=thumbnail.jpg' -IFD1:XResolution=180 -IFD1:YResolution=180 "
                   "-IFD1:ResolutionUnit=3 -GPSAltitudeRef=1 '-UserComment= ' -ExifByteOrder=" +
                   QString(order));
        Write("a.jpg", Save("a.jpg", Photo(), params));
        const QByteArrayList seen = TagsOfEach({"tagged.jpg", "a.jpg"}, kept);
        // A reference to no altitude is kept too.
        EXPECT_EQ(seen[0], "1 2 3 0|10 20|0|Zoom|GPS|1|640|180|180|3|1") << order;
        EXPECT_EQ(seen[1], seen[0]) << order;
        // A comment of no text is kept as a camera wrote it.
        const QByteArray comment = Shell("exiftool -s -s -UserComment a.jpg");
        EXPECT_TRUE(comment.startsWith("UserComment")) << order;
        EXPECT_EQ(comment, Shell("exiftool -s -s -UserComment tagged.jpg")) << order;
        const QByteArrayList warnings = TagsOfEach({"tagged.jpg", "a.jpg"}, "-validate -warning -a");
        EXPECT_EQ(warnings[1], warnings[0]) << order;
    }
}

TEST_F(Metadata, MovesAMakerNoteWithoutBreakingItsOffsets) {
    constexpr uint16_t CanonFirmwareVersion = 7;
    for (const TByteOrder order : {TByteOrder::Little, TByteOrder::Big}) {
        TIOParamsVals params;
        params.EXIF_HasEXIFData = true;
        params.EXIF_Make = "Canon";
        TByteWriter note(order);
        note.U16(1).U16(CanonFirmwareVersion).U16(uint16_t(ttAscii)).U32(8).U32(5018).U32(0).Text("Version").U8(0);
        params.EXIF_MakerNote = {note.Data(), order, 5000};
        for (const char* name : {"a.jpg", "a.tif"}) {
            Write(name, Save(name, Photo(), params));
            TIOParamsVals again;
            Load(name, Read(name), again);
            EXPECT_EQ(TIETagsHandler(again.EXIF_MakerNote).Tags().ReadString(CanonFirmwareVersion), "Version") << name;
        }
        EXPECT_EQ(TagsOfEach({"a.jpg", "a.tif"}, "-CanonFirmwareVersion").join('|'), "Version|Version");
    }
}

TEST_F(Metadata, KeepsTheBytesOfAMakerNoteOfAnyShape) {
    // A note of no known maker, whose offsets could count from anywhere, is kept byte for byte wherever it stood.
    TByteWriter unknown;
    unknown.Text("ACME").U16(1).U16(7).U16(uint16_t(ttAscii)).U32(12).U32(4000).U32(0).Text("Somewhere").U8(0);
    // A Nikon note whose scan directory lies past its end, as some cameras write it: that directory does not travel.
    TByteWriter nikon;
    nikon.Bytes(QByteArray::fromHex("4e696b6f6e00 02100000 49492a00 08000000"));
    nikon.U16(2).U16(1).U16(uint16_t(ttUndefined)).U32(4).Text("0210");
    nikon.U16(0x0E10).U16(uint16_t(ttLong)).U32(1).U32(40).U32(0);
    for (const uint64_t position : {0, 3000}) {
        for (const QByteArray& data : {unknown.Data(), nikon.Data()}) {
            TIOParamsVals params;
            params.EXIF_HasEXIFData = true;
            params.EXIF_Make = data.startsWith("Nikon") ? "NIKON" : "Acme";
            params.EXIF_InteropIndex = "R98";
            params.EXIF_MakerNote = {data, TByteOrder::Little, position};
            Write("a.jpg", Save("a.jpg", Photo(), params));
            EXPECT_TRUE(Read("a.jpg").contains(data)) << position;
            EXPECT_FALSE(Shell("exiftool -a -validate -warning a.jpg").contains("Nikon")) << position;
        }
    }
}

TEST(MakerNote, IsReadFromWhereItsMakerCountsOffsets) {
    constexpr uint32_t Position = 5000;
    const std::pair<const char*, uint32_t> startsAndOffsets[] = {
        {"4e696b6f6e00 02100000 49492a00 08000000", 26},
        {"46554a4946494c4d 10000000 00000000", 34},
        {"4c45494341000000", 26},
        {"4c45494341000000", Position + 26},
    };
    for (const auto& [start, offset] : startsAndOffsets) {
        TByteWriter out;
        out.Bytes(QByteArray::fromHex(start)).U16(1).U16(7).U16(uint16_t(ttAscii)).U32(6).U32(offset).U32(0);
        const TMakerNote note{out.Text("Value").U8(0).Take(), TByteOrder::Little, Position};
        const TMakerNote moved{TIETagsHandler(note).RelocatedTo(100), TByteOrder::Little, 100};
        EXPECT_EQ(TIETagsHandler(moved).Tags().ReadString(7), "Value") << start;
    }
}

TEST_F(Metadata, OfATiffFileIsReadTagByTag) {
    constexpr uint16_t FNumber = 33437;
    TIOParamsVals params;
    params.EXIF_HasEXIFData = true;
    params.EXIF_FNumber = 2.5;
    const QString path = FFolder.Write("a.tif", Save("a.tif", Photo(), params));
    const auto camera = TIETIFTagsReader::CreateFromIFD(TIETIFTagsReader::CreateFromFile(path, 0), Tiff::ExifIFD);
    EXPECT_EQ(camera.ReadRational(FNumber, 0, 0), 2.5);
    const auto missing = TIETIFTagsReader::CreateFromFile(path, 1);
    EXPECT_EQ(std::pair(missing.ImageCount(), missing.ReadInt(Tiff::ImageWidth, -1)), std::pair(1, -1));
}

TEST_F(Metadata, ThatIsTooLargeForASegmentLeavesTheFileSound) {
    TIOParamsVals params = Tagged("-Make=Maker");
    params.SetXMP_Info(QByteArray(70'000, ' '));
    params.EXIF_Bitmap = Poster(200, 400, 1400);
    Write("a.jpg", Save("a.jpg", Photo(), params));
    EXPECT_EQ(TagsOf("a.jpg", "-Make -ThumbnailLength -Warning"), "Maker");
}

TEST_F(Metadata, CarriesAProfileOnlyWithPixelsThatItDescribes) {
    TIOParamsVals params;
    params.InputICCProfile.Assign_AdobeRGB1998();
    const QByteArray profile = params.InputICCProfile.Raw().leftJustified(64'001, '\0');
    params.InputICCProfile.LoadFromBuffer(AsBytes(profile));
    for (const char* name : {"a.jpg", "a.tif", "a.psd"}) {
        Write(name, Save(name, Photo(), params));
        TIOParamsVals again;
        Load(name, Read(name), again);
        EXPECT_EQ(again.InputICCProfile.Raw(), profile) << name;
    }
    EXPECT_EQ(Shell("exiftool -q -b -ICC_Profile a.jpg a.tif a.psd"), profile.repeated(3));
    params.JPEG_ColorSpace = ioJPEG_GRAYLEV;
    EXPECT_FALSE(Save("a.jpg", Photo(), params).contains("ICC_PROFILE"));
}

TEST_F(Metadata, IsInjectedIntoAJpegFileWithoutRecodingIt) {
    TIOParamsVals params = Tagged("-Make=Old -IPTC:City=Old");
    params.EXIF_Make = "New";
    params.IPTC_Info.SetStrings(params.IPTC_Info.IndexOf(2, 90), "Brno");
    for (const QByteArray& file : {Read("tagged.jpg"), Save("plain.jpg", Photo())}) {
        Write("a.jpg", JPEGInjectIPTC(AsBytes(JPEGInjectEXIF(AsBytes(file), params)), params.IPTC_Info));
        EXPECT_EQ(TagsOf("a.jpg", "-a -Make -City -Warning"), "New|Brno");
        EXPECT_TRUE(Read("a.jpg").endsWith(file.mid(file.indexOf("\xFF\xDB"))));
    }
}

TEST_F(Metadata, HasTheResolutionInDotsPerInch) {
    TIOParamsVals params;
    params.SetDpi(72, 150);
    for (const char* name : {"a.jpg", "a.tif", "a.png", "a.bmp", "a.pcx", "a.psd"}) {
        Write(name, Save(name, Photo(), params));
        TIOParamsVals again;
        Load(name, Read(name), again);
        EXPECT_EQ(QSize(again.DpiX, again.DpiY), QSize(72, 150)) << name;
    }
    EXPECT_EQ(Shell("convert a.* -units PixelsPerInch -format '%[fx:round(resolution.y)] ' info:"),
              QByteArray("150 ").repeated(6));
    EXPECT_EQ(Tagged("-JFIF:XResolution=1 -JFIF:YResolution=1 -EXIF:XResolution=100 -EXIF:ResolutionUnit=3").DpiX, 254);
}

TEST_F(Metadata, ChoosesTheSmallestJpegScaleThatIsLargeEnough) {
    TIOParamsVals params;
    params.JPEG_Scale = ioJPEG_AUTOCALC;
    params.Width = params.Height = 20;
    EXPECT_EQ(Load("a.jpg", Save("a.jpg", Photo(100, 80)), params).Width(), 25);
    EXPECT_EQ(params.OriginalWidth, 100);
}
