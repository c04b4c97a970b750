#include "image/io/params/ParamsStream.h"
#include "image/io/params/Properties.h"
#include "tests/image/io/library/LibraryTest.h"

namespace {

QByteArray Saved(const TIOParamsVals& params) {
    TByteWriter out;
    SaveParamsToStream(params, out);
    return out.Take();
}

void Load(TIOParamsVals& params, const QByteArray& stream) {
    TByteReader in(AsBytes(stream));
    LoadParamsFromStream(params, in);
    EXPECT_TRUE(in.AtEnd());
}

} // namespace

TEST(ParamsStream, CarriesOptionsAndMetadata) {
    TIOParamsVals params;
    params.FileName = "žluť.tif";
    params.ImageIndex = 3;
    params.ColorMap = {PackRGB(1, 2, 3)};
    params.Dict.Insert("key", "value");
    params.EXIF_HasEXIFData = true;
    params.EXIF_Model = "Camera";
    params.TIFF_PhotoshopImageResources = "resources";
    params.GIF_Comments = {"café"};
    params.JPEG_MarkerList.AddMarker(JpegApp2, "marker");
    params.SetDICOM_Compression(iedcRLE);
    params.IPTC_Info.AddStringItem(2, 5, "title");
    params.InputICCProfile.Assign_AdobeRGB1998();
    params.BMPRAW_DataFormat = dfTextHex;
    const QByteArray stream = Saved(params);
    EXPECT_EQ(stream.left(4).toHex(), "34000000");

    TIOParamsVals loaded;
    Load(loaded, stream);
    EXPECT_EQ(Saved(loaded).toHex(), stream.toHex());
    EXPECT_EQ(loaded.FileName, params.FileName);
    EXPECT_EQ(loaded.EXIF_Model, "Camera");
    EXPECT_EQ(loaded.Dict.GetString("key"), "value");
    EXPECT_TRUE(loaded.InputICCProfile.IsValid() && loaded.OutputICCProfile.IsValid());

    for (qsizetype size = 0; size < stream.size(); size += 7) {
        TIOParamsVals untouched;
        EXPECT_THROW(Load(untouched, stream.left(size)), EFormatError);
        EXPECT_TRUE(untouched.FileName.isEmpty());
    }
    EXPECT_THROW(Load(loaded, TByteWriter().I32(2).I32(0).Fill(28).I32(INT_MAX).Data()), EFormatError);
}

TEST(ParamsStream, OfTheFirstVersionLeavesLaterFieldsAlone) {
    TByteWriter old;
    old.I32(0).I32(1).Text("a").U8(ioTIFF).I32(8).I32(3).I32(640).I32(480).I32(72).I32(72).I32(0);
    old.U8(5).I32(2).U8(200).I32(1).Fill(8 + 12 + 8);   // TIFF, with a photometric that does not exist
    old.Fill(4 + 16 + 5 + 8 + 7).U8(1).I32(55).Fill(7); // GIF, JPEG
    old.Fill(7).Fill(16, 9).U8(1).Fill(4).I32(3);       // PCX and BMP, icon and cursor, PNG
    TIOParamsVals params;
    params.TIFF_JPEGQuality = 11;
    Load(params, old.Data());
    EXPECT_EQ(std::tuple(params.FileType, params.Width, params.ImageIndex), std::tuple(ioTIFF, 640, 2));
    EXPECT_EQ(std::tuple(params.TIFF_Compression, params.TIFF_PhotometInterpret), std::tuple(ioTIFF_LZW, ioTIFF_RGB));
    EXPECT_EQ(std::tuple(params.JPEG_Quality, params.PNG_Compression, params.TIFF_JPEGQuality), std::tuple(55, 3, 11));
}

TEST(Properties, AreSetAndReadAsText) {
    const struct {
        const char *name, *value, *readName, *expected;
    } cases[] = {
        {"tiff_compression", "5", "tiff_compre\nssionstr", "LZW"},
        {"TIFF_COMPRESSION", "99", "TIFF_COMPRESSION", "0"},
        {"GIF_TRANSPCOLOR", "255,128, 0", "GIF_TRANSPCOLOR", "255, 128, 0"},
        {"ICO_BACKGROUND", "7", "ICO_BACKGROUND", "7, 255, 255"},
        {"ENABLEADJUSTORIENTATION", "1", "TIFF_ENABLEADJUSTORIENTATION", "1"},
        {"JPEG_ENABLEADJUSTORIENTATION", "1", "TIFF_ENABLEADJUSTORIENTATION", "0"},
        {"EXIF_YRESOLUTION", "72.5", "EXIF_XRESOLUTION", "300.7"},
        {"GIF_TRANSPARENT", "t", "GIF_TRANSPARENT", "1"},
        {"J2000_RATE", "0,5", "J2000_RATE", "0.5"},
        {"EXIF_FLASH", "", "EXIF_FLASH", "-1"},
        {"HDP_IMAGEQUALITY", "x", "HDP_IMAGEQUALITY", "0.9"},
        {"EXIF_ISOSPEEDRATINGS1", "400", "EXIF_ISOSPEEDRATINGS1", "400"},
        {"EXIF_GPSLATITUDE", "-10.5", "EXIF_GPSLATITUDEREF", "S"},
        {"DPIX", "96", "EXIF_XRESOLUTION", "96"},
        {"GIF_IMAGEINDEX", "4", "DCX_IMAGEINDEX", "4"},
        {"COLORMAPITEM1", "1,2,3", "COLORMAPITEM1", "1, 2, 3"},
        {"COLORMAPITEM2", "1,2,3", "COLORMAPITEM2", "INVALID PROPERTY"},
        {"FILETYPE", "3", "FILETYPE", "0"},
    };
    for (const auto& c : cases) {
        TIOParamsVals params;
        params.ColorMap.resize(2);
        params.SetEXIFResolution(300.7, 300.7);
        SetProperty(params, c.name, c.value);
        EXPECT_EQ(GetProperty(params, c.readName), c.expected) << c.name;
    }
}
