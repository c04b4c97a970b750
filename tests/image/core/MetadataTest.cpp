#include "base/ByteWriter.h"
#include "image/core/IOParams.h"
#include "image/core/metadata/Numbers.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

TEST(Iptc, WritesTheStandardLayout) {
    TIEIPTCInfoList list;
    list.AddStringItem(2, 5, "abc");
    list.AddStringItem(2, 0, "xx");
    list.AddStringItem(2, 7, "");
    EXPECT_EQ(list.SaveToStandardBuffer(false).toHex(' '), "1c 02 00 00 02 00 02 1c 02 05 00 03 61 62 63 00");
    EXPECT_EQ(list.SaveToStandardBuffer(true).mid(14).toHex(' '),
              "38 42 49 4d 04 04 00 00 00 00 00 08 1c 02 05 00 03 61 62 63");
}

TEST(Iptc, ReadsWhatComesBeforeDamage) {
    // With 0x1C00 bytes of text, the wrapper's size field holds a false tag marker.
    for (const int size : {0x1C00, 40000}) {
        TIEIPTCInfoList list;
        list.AddStringItem(2, 120, QByteArray(size, 'x'));
        list.AddStringItem(2, 5, "cut off");
        TIEIPTCInfoList loaded;
        EXPECT_TRUE(loaded.LoadFromStandardBuffer(AsBytes(list.SaveToStandardBuffer(true).chopped(3))));
        ASSERT_EQ(loaded.Count(), 1);
        EXPECT_EQ(loaded.GetStrings(0).size(), size);
        EXPECT_FALSE(loaded.UserChanged());
    }
}

TEST(Iptc, EditsFieldsInTheDeclaredEncoding) {
    TIEIPTCInfoList list;
    list.WriteIPTCField(2, 25, QString("sun, sea,,sand"));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ReadIPTCField(2, 25), "sun, sea, sand");
    list.AddStringItem(2, 5, QByteArray("A\r\xC3\xA9\0\0", 6));
    EXPECT_EQ(list.ReadIPTCField(2, 5), "A Ã©");
    list.InsertStringItem(0, 1, 90, "\x1B%G");
    EXPECT_EQ(list.ReadIPTCField(2, 5), "A é");
    list.WriteIPTCField(2, 5, QString());
    EXPECT_EQ(list.IndexOf(2, 5), -1);
}

TEST(MarkerList, SortsIntoWritingOrder) {
    const QByteArray exif("Exif\0\0II", 8);
    const QByteArray xmp = BuildXMPMarker("<x/>");
    const auto chunk = [](char number) { return QByteArray("ICC_PROFILE") + '\0' + number + "\2data"; };
    TIOParamsVals params;
    TIEMarkerList& markers = params.JPEG_MarkerList;
    markers.assign({{0xFE, "comment"}, {JpegApp2, chunk(2)}, {JpegApp1, xmp}, {JpegApp2, chunk(1)}, {JpegApp1, exif}});
    markers.Sort();
    EXPECT_TRUE(
        std::ranges::equal(markers, QByteArrayList{exif, xmp, chunk(1), chunk(2), "comment"}, {}, &TJpegMarker::Data));
    params.ResetEXIF();
    EXPECT_EQ(AsText(SkipXMPHeader(AsBytes(markers[0].Data)).value()), "<x/>");
}

TEST(Params, ForgetMetadataButKeepOptions) {
    TIOParamsVals params;
    params.SetDpi(200, 100);
    params.JPEG_Quality = 55;
    params.EXIF_Flash = 0;
    params.SetOrientation(6);
    params.SetXMP_Info("<a>b</a>");
    params.SetDICOM_Compression(iedcRLE);
    TIOParamsVals page;
    page.AssignCompressionInfo(params);
    EXPECT_EQ(page.DICOM_Compression(), iedcRLE);
    EXPECT_TRUE(params.HasExif(&TExifFields::EXIF_Flash));
    EXPECT_FALSE(page.HasExif(&TExifFields::EXIF_Flash));

    params.ResetInfo();
    EXPECT_FALSE(params.HasExif(&TExifFields::EXIF_Flash));
    EXPECT_EQ(params.TIFF_Orientation, 1);
    EXPECT_TRUE(params.Dict.IsEmpty());
    EXPECT_EQ(params.JPEG_Quality, 55);
    EXPECT_EQ(TIOParamsVals(params).DpiX, 200);
}

TEST(Params, DeriveCoordinatesDatesPaperAndDelays) {
    TIOParamsVals params;
    EXPECT_EQ(params.EXIF_GPSLatitude_Str(), "");
    params.SetEXIF_GPSLatitude(-33.5);
    EXPECT_EQ(params.EXIF_GPSLatitude_Str(), "33° 30' 0\" S");
    params.EXIF_GPSLongitudeRef = QByteArray("W\0", 2);
    params.EXIF_GPSLongitudeMinutes = 90.5;
    params.AdjustGPSCoordinates();
    EXPECT_EQ(params.EXIF_GPSLongitude_Str(), "1° 30' 30\" W");

    EXPECT_EQ(DateTimeToEXIFDate(EXIFDateToDateTime("2024:02:29 23:05:09")), "2024:02:29 23:05:09");
    for (const char* text : {"", "0000:00:00 00:00:00", "2023:02:30 10:00:00", "    :  :     :  :  "})
        EXPECT_FALSE(EXIFDateToDateTime(text).isValid()) << text;

    params.SetPS_PaperSize(iepLetter);
    EXPECT_EQ(params.PS_PaperHeight, 792);
    params.PDF_PaperWidth = 600;
    EXPECT_EQ(params.PDF_PaperSize(), iepUnknown);

    params.FileType = ioDICOM;
    params.DICOM_Tags.SetTagString(0x0018, 0x1063, "33,9");
    EXPECT_EQ(params.ImageDelayTime(), 33);
    params.DICOM_Tags.SetTagString(0x0018, 0x0040, "8");
    EXPECT_EQ(params.ImageDelayTime(), 125);
}

TEST(Numbers, BecomeTheSimplestFraction) {
    const std::pair<double, TRational> cases[] = {{0.5, {1, 2}},
                                                  {72, {72, 1}},
                                                  {-0.75, {-3, 4}},
                                                  {1.0 / 3, {1, 3}},
                                                  {2.8, {14, 5}},
                                                  {1e-20, {1, 999'999'999}},
                                                  {1e12, {999'999'999, 1}},
                                                  {NAN, {0, 1}}};
    for (const auto& [value, fraction] : cases)
        EXPECT_EQ(FloatToRational(value), fraction) << value;
}

TEST(Dictionary, HoldsAnXmpPacketAsATree) {
    TIOParamsVals params;
    params.SetXMP_Info("<?xpacket begin='\xEF\xBB\xBF'?><x:xmpmeta xmlns:x='adobe:ns:meta/' xmlns:rdf='r' xmlns:dc='d'>"
                       "<rdf:Description dc:Rating='4'><dc:title>Salt &amp; sand</dc:title></rdf:Description>"
                       "<rdf:Description><rdf:li>1,5</rdf:li><rdf:li/><rdf:li/></rdf:Description>"
                       "</x:xmpmeta>  <?xpacket end='w'?>");
    EXPECT_EQ(params.Dict.GetString("dc:title", true), "Salt & sand");
    EXPECT_EQ(params.Dict.GetInteger("dc:Rating", true), 4);
    const QVariantList items = params.Dict.GetList("rdf:li", true);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(TIEDictionary(items[0].toMap()).GetDouble("#content"), 1.5);
    EXPECT_THROW(params.Dict.GetString("dc:title"), EError);
    EXPECT_THROW(params.Dict.GetString("rdf:li", true), EError);
}

TEST(Dictionary, SurvivesItsTextFormAndHostileText) {
    TIEDictionary dictionary;
    dictionary.Insert("path", "C:\\\"odd\"\\");
    dictionary.Insert("k", 5);
    TIEDictionary copy;
    EXPECT_TRUE(copy.Parse(dictionary.Dump().toUtf8()));
    EXPECT_EQ(copy.GetString("path"), "C:\\\"odd\"\\");
    EXPECT_EQ(copy.GetInteger("k"), 5);

    for (const QByteArray& text : {QByteArray(), QByteArray("words"), QByteArray("<a>").repeated(100000),
                                   QByteArray("{\"a\":").repeated(100000)})
        EXPECT_FALSE(TIEDictionary().Parse(text));
    EXPECT_FALSE(copy.Parse("<a><b>kept</b><c"));
    EXPECT_EQ(copy.GetString("b", true), "kept");
}

TEST(ImagingAnnot, KeepsMarksUpToTheDamage) {
    TIEImagingAnnot annotations;
    annotations.Objects = {
        {{.uType = TImagingMark::Line, .lrBounds = {5, 6, 70, 80}, .rgbColor1 = PackRGB(1, 2, 3), .uLineSize = 4},
         QPolygon({{69, 79}, {0, 0}})},
        {{.uType = TImagingMark::Note, .FontHeight = -90, .Italic = true, .FaceName = "Arial"}, {}, "Née"},
    };
    const QByteArray buffer = annotations.SaveToStandardBuffer();
    // The header and the two default blocks, then a record of 164 bytes that starts with the type and the bounds.
    EXPECT_EQ(buffer.mid(52, 28), TByteWriter().U32(5).U32(164).U32(3).I32(5).I32(6).I32(74).I32(85).Take());

    TIEImagingAnnot loaded;
    loaded.LoadFromStandardBuffer(AsBytes(buffer));
    ASSERT_EQ(loaded.Objects.size(), 2u);
    EXPECT_EQ(loaded.Objects[0].points, annotations.Objects[0].points);
    EXPECT_EQ(loaded.Objects[1].text, "Née");
    EXPECT_EQ(loaded.SaveToStandardBuffer(), buffer);

    loaded.LoadFromStandardBuffer(AsBytes(buffer).first(400));
    EXPECT_EQ(loaded.Objects.size(), 1u);
}
