#include "image/io/params/ParamsStream.h"

#include "base/AtomicFile.h"
#include "base/CodePages.h"
#include "base/MappedFile.h"
#include "image/codecs/tiff/ExifBlock.h"
#include "image/io/params/ParamsArchive.h"

namespace {

/// The items of the stream, in their order. Each number is the version that introduced the fields after it.
class TParamsLayout {
public:
    TParamsLayout(TParamsArchive& archive, TIOParamsVals& params) : FArchive(archive), P(params) {}

    void Transfer() {
        Metadata();
        General();
        Tiff();
        Gif();
        Jpeg();
        Bitmaps();
        PngToTarga();
        Documents();
        Profiles();
        Raw();
    }

private:
    template <class... TFields> void Since(int version, TFields&&... fields) { FArchive.Since(version, fields...); }

    /// The stream has some fields once for each format; only that of the record's own format counts.
    template <class TField> void ForFormat(int version, TIOFileType type, TField& shared) {
        FArchive.Through(version, shared, [&](TField stored) { shared = P.FileType == type ? stored : shared; });
    }

    /// A format's own switch, which follows the `general` one where the two agree.
    void Switch(int version, std::optional<bool>& own, bool general) {
        FArchive.Through(version, own.value_or(general),
                         [&](bool stored) { own = stored != general ? std::optional(stored) : std::nullopt; });
    }

    /// Whole milliseconds until version 45.
    void Delay(int version, double& delay) {
        if (FArchive.Version() >= 45)
            Since(version, delay);
        else
            FArchive.Through(version, 0, [&](int stored) { delay = stored; });
    }

    void Metadata() {
        const QString dictionary = std::exchange(P.Dict, {}).Dump();
        FArchive.Through(51, dictionary, [&](const QString& text) { P.Dict.Parse(text.toUtf8()); });
        const bool writesExif = P.EXIF_HasEXIFData && !FArchive.IsLoading();
        FArchive.Through(43, writesExif ? BuildEXIFBlock(P, false) : QByteArray(), [&](const QByteArray& block) {
            P.ResetEXIF();
            ParseEXIFBlock(AsBytes(ToByteArray(AsBytes(ExifMarkerHeader)) + block), P);
        });
    }

    void General() {
        FArchive.Through(0, P.FileName.toUtf8(),
                         [&](const QByteArray& name) { P.FileName = DecodeTextFile(AsBytes(name)); });
        if (FArchive.Version() >= 2)
            Since(2, P.FileType);
        else
            FArchive.Through(0, uint8_t(), [&](uint8_t type) { P.FileType = type; });
        Since(0, P.BitsPerSample, P.SamplesPerPixel, P.Width, P.Height, P.DpiX, P.DpiY, P.ColorMap);
        Since(25, P.ImageIndex, P.ImageCount, P.GetThumbnail);
        Since(38, P.EnableAdjustOrientation);
        Since(44, P.IsResource);
    }

    void Tiff() {
        Since(0, P.TIFF_Compression);
        ForFormat(0, ioTIFF, P.ImageIndex);
        Since(0, P.TIFF_PhotometInterpret, P.TIFF_PlanarConf);
        Since(47, P.TIFF_NewSubfileType);
        Since(0, P.TIFF_XPos, P.TIFF_YPos, P.TIFF_DocumentName, P.TIFF_ImageDescription, P.TIFF_PageName,
              P.TIFF_PageNumber, P.TIFF_PageCount);
        ForFormat(4, ioTIFF, P.ImageCount);
        Since(6, P.TIFF_Orientation);
        Since(10, P.TIFF_JPEGQuality);
        Since(16, P.TIFF_JPEGColorSpace);
        Since(26, P.TIFF_FillOrder);
        Since(30, P.TIFF_ZIPCompression);
        Since(31, P.TIFF_SubIndex);
        Since(32, P.TIFF_ByteOrder);
        Since(40, P.TIFF_GetTile);
        Since(46, P.TIFF_StripCount);
        Since(50, P.TIFF_PhotoshopImageResources, P.TIFF_PhotoshopImageSourceData);
        Since(51, P.TIFF_BigTIFF);
    }

    void Gif() {
        Since(0, P.GIF_Version);
        ForFormat(0, ioGIF, P.ImageIndex);
        Since(0, P.GIF_XPos, P.GIF_YPos, P.GIF_DelayTime, P.GIF_FlagTranspColor, P.GIF_TranspColor, P.GIF_Interlaced,
              P.GIF_WinWidth, P.GIF_WinHeight, P.GIF_Background, P.GIF_Ratio);
        ForFormat(4, ioGIF, P.ImageCount);
        Since(9, P.GIF_Comments);
        Since(12, P.GIF_Action);
        Since(49, P.GIF_RAWLoad);
    }

    void Jpeg() {
        Since(0, P.JPEG_ColorSpace, P.JPEG_Quality, P.JPEG_DCTMethod, P.JPEG_OptimalHuffman, P.JPEG_Smooth,
              P.JPEG_Progressive);
        Since(1, P.JPEG_Scale);
        Since(4, P.JPEG_MarkerList);
        Since(7, P.OriginalWidth, P.OriginalHeight);
        Switch(20, P.JPEG_EnableAdjustOrientation, P.EnableAdjustOrientation);
        ForFormat(20, ioJPEG, P.GetThumbnail);
        Since(39, P.JPEG_CromaSubsampling);
        Since(8, P.J2000_ColorSpace, P.J2000_Rate, P.J2000_ScalableBy);
    }

    void Bitmaps() {
        Since(0, P.PCX_Version, P.PCX_Compression, P.BMP_Version, P.BMP_Compression);
        Since(28, P.BMP_HandleTransparency);
        if (FArchive.Version() == 0) {
            // It had a size for icons and one for cursors.
            Since(0, QSize(), QSize());
            P.CUR_XHotSpot = P.CUR_YHotSpot = 0;
        }
        ForFormat(1, ioICO, P.ImageIndex);
        Since(3, P.ICO_Background);
        Since(11, P.ICO_Sizes, P.ICO_BitCount);
        ForFormat(1, ioCUR, P.ImageIndex);
        Since(1, P.CUR_XHotSpot, P.CUR_YHotSpot);
        Since(3, P.CUR_Background);
    }

    void PngToTarga() {
        Since(0, P.PNG_Interlaced, P.PNG_Background, P.PNG_Filter, P.PNG_Compression);
        Since(23, P.PNG_TextKeys, P.PNG_TextValues);
        Since(37, P.DICOM_Tags);
        Since(48, P.DICOM_WindowCenterOffset, P.DICOM_Range);
        FArchive.Through(50, P.DICOM_Compression(), [&](TIEDicomCompression compression) {
            if (compression != P.DICOM_Compression())
                P.SetDICOM_Compression(compression);
        });
        Since(50, P.DICOM_JPEGQuality, P.DICOM_J2000Rate);
        Since(52, P.DICOM_RescaleIntercept, P.DICOM_RescaleSlope);
        Since(27, P.PSD_LoadLayers);
        Since(34, P.PSD_ReplaceLayers);
        Since(36, P.PSD_HasPremultipliedAlpha);
        Since(51, P.PSD_LargeDocumentFormat, P.PSD_SelectLayer);
        Since(41, P.HDP_ImageQuality, P.HDP_Lossless);
        Since(3, P.TGA_XPos, P.TGA_YPos, P.TGA_Compressed, P.TGA_Descriptor, P.TGA_Author, P.TGA_Date, P.TGA_ImageName,
              P.TGA_Background, P.TGA_AspectRatio, P.TGA_Gamma, P.TGA_GrayLevel);
    }

    void Documents() {
        Since(4, P.IPTC_Info);
        Since(5, P.PXM_Comments);
        ForFormat(6, ioAVI, P.ImageCount);
        Delay(6, P.AVI_FrameDelayTime);
        Since(14, P.PS_PaperWidth, P.PS_PaperHeight, P.PS_Compression, P.PS_Title, P.PDF_PaperWidth, P.PDF_PaperHeight,
              P.PDF_Compression);
        Since(15, P.PDF_Title, P.PDF_Author, P.PDF_Subject, P.PDF_Keywords, P.PDF_Creator, P.PDF_Producer);
        ForFormat(18, ioDCX, P.ImageIndex);
        Since(51, P.DavadOvAnnot);
    }

    void Profiles() {
        Since(17, P.InputICCProfile, P.OutputICCProfile);
        if (P.OutputICCProfile.Raw().isEmpty())
            P.OutputICCProfile.Assign_sRGBProfile();
        Since(33, P.DefaultICCProfile);
    }

    void Raw() {
        Since(18, P.RAW_HalfSize, P.RAW_Gamma, P.RAW_Bright, P.RAW_RedScale, P.RAW_BlueScale, P.RAW_QuickInterpolate,
              P.RAW_UseAutoWB, P.RAW_UseCameraWB, P.RAW_FourColorRGB, P.RAW_Camera);
        Switch(18, P.RAW_GetExifThumbnail, P.GetThumbnail);
        Since(22, P.RAW_AutoAdjustColors);
        Since(35, P.RAW_ExtraParams);
        ForFormat(21, P.FileType == ioWMV ? ioWMV : ioMPEG, P.ImageCount);
        Delay(21, P.MEDIAFILE_FrameDelayTime);
        Since(23, P.BMPRAW_ChannelOrder, P.BMPRAW_Planes, P.BMPRAW_RowAlign, P.BMPRAW_HeaderSize);
        Since(42, P.BMPRAW_DataFormat);
    }

    TParamsArchive& FArchive;
    TIOParamsVals& P;
};

} // namespace

void SaveParamsToStream(const TIOParamsVals& params, TByteWriter& out) {
    TParamsArchive archive(out);
    TIOParamsVals copy = params;
    TParamsLayout(archive, copy).Transfer();
}

void LoadParamsFromStream(TIOParamsVals& params, TByteReader& in) {
    TParamsArchive archive(in);
    if (archive.Version() < 0)
        throw EFormatError("The data does not hold image parameters.");
    TIOParamsVals loaded = params;
    TParamsLayout(archive, loaded).Transfer();
    params = std::move(loaded);
}

void SaveParamsToFile(const TIOParamsVals& params, const QString& fileName) {
    TByteWriter out;
    SaveParamsToStream(params, out);
    SaveFile(fileName, out.Data());
}

void LoadParamsFromFile(TIOParamsVals& params, const QString& fileName) {
    const TMappedFile file(fileName);
    TByteReader in(file.Bytes());
    LoadParamsFromStream(params, in);
}
