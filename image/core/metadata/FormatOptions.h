#pragma once

#include "image/core/LzwHooks.h"
#include "image/core/PixelFormats.h"

#include <QDate>
#include <QSize>
#include <QStringList>
#include <optional>

// One group of fields for each file format: what its reader found, and what its writer is to produce.

enum class TIOJPEGColorspace { ioJPEG_RGB, ioJPEG_GRAYLEV, ioJPEG_YCbCr, ioJPEG_CMYK, ioJPEG_YCbCrK };
enum class TIOJPEGDctMethod { ioJPEG_ISLOW, ioJPEG_IFAST, ioJPEG_FLOAT };
enum class TIOJPEGCromaSubsampling { ioJPEG_MEDIUM, ioJPEG_HIGH, ioJPEG_NONE };
enum class TIOJPEGScale { ioJPEG_AUTOCALC, ioJPEG_FULLSIZE, ioJPEG_HALF, ioJPEG_QUARTER, ioJPEG_EIGHTH };
using enum TIOJPEGColorspace;
using enum TIOJPEGDctMethod;
using enum TIOJPEGCromaSubsampling;
using enum TIOJPEGScale;

struct TJpegOptions {
    TIOJPEGColorspace JPEG_ColorSpace = ioJPEG_YCbCr;
    int JPEG_Quality = 80;
    TIOJPEGDctMethod JPEG_DCTMethod = ioJPEG_ISLOW;
    TIOJPEGCromaSubsampling JPEG_CromaSubsampling = ioJPEG_HIGH;
    bool JPEG_OptimalHuffman = false;
    int JPEG_Smooth = 0;
    bool JPEG_Progressive = false;
    TIOJPEGScale JPEG_Scale = ioJPEG_FULLSIZE;
    int JPEG_Scale_Used = 1;
    int JPEG_WarningTot = 0;
    int JPEG_WarningCode = 0;
    std::optional<bool> JPEG_EnableAdjustOrientation; ///< Unset, it follows EnableAdjustOrientation.
};

enum class TIOTIFFCompression {
    ioTIFF_UNCOMPRESSED,
    ioTIFF_CCITT1D,
    ioTIFF_G3FAX1D,
    ioTIFF_G3FAX2D,
    ioTIFF_G4FAX,
    ioTIFF_LZW,
    ioTIFF_OLDJPEG,
    ioTIFF_JPEG,
    ioTIFF_PACKBITS,
    ioTIFF_ZIP,
    ioTIFF_DEFLATE,
    ioTIFF_UNKNOWN,
};
enum class TIOTIFFPhotometInterpret {
    ioTIFF_WHITEISZERO,
    ioTIFF_BLACKISZERO,
    ioTIFF_RGB,
    ioTIFF_RGBPALETTE,
    ioTIFF_TRANSPMASK,
    ioTIFF_CMYK,
    ioTIFF_YCBCR,
    ioTIFF_CIELAB,
};
enum class TIOByteOrder { ioBigEndian, ioLittleEndian };
using enum TIOTIFFCompression;
using enum TIOTIFFPhotometInterpret;
using enum TIOByteOrder;

struct TTiffOptions {
    TIOTIFFCompression TIFF_Compression = ioTIFF_UNCOMPRESSED;
    int TIFF_SubIndex = -1;
    int TIFF_NewSubfileType = 0;
    TIOTIFFPhotometInterpret TIFF_PhotometInterpret = ioTIFF_RGB;
    int TIFF_PlanarConf = 1;
    int TIFF_XPos = 0;
    int TIFF_YPos = 0;
    int TIFF_GetTile = -1;
    QByteArray TIFF_DocumentName, TIFF_ImageDescription, TIFF_PageName;
    int TIFF_PageNumber = -1;
    int TIFF_PageCount = -1;
    int TIFF_Orientation = 1;
    int TIFF_JPEGQuality = 80;
    TIOJPEGColorspace TIFF_JPEGColorSpace = ioJPEG_YCbCr;
    int TIFF_ZIPCompression = 1;
    int TIFF_StripCount = 0;
    int TIFF_FillOrder = 1;
    TIOByteOrder TIFF_ByteOrder = ioLittleEndian;
    QByteArray TIFF_PhotoshopImageResources, TIFF_PhotoshopImageSourceData;
    bool TIFF_BigTIFF = false;
    bool TIFF_AssociatedAlpha = false;                ///< The colours are stored multiplied by their alpha.
    std::optional<bool> TIFF_EnableAdjustOrientation; ///< Unset, it follows EnableAdjustOrientation.
    TTIFFLZWDecompFunc TIFF_LZWDecompFunc = nullptr;  ///< Null stands for the global coder.
    TTIFFLZWCompFunc TIFF_LZWCompFunc = nullptr;
};

enum class TIEGIFAction { ioGIF_None, ioGIF_DontRemove, ioGIF_DrawBackground, ioGIF_RestorePrev };
using enum TIEGIFAction;

struct TGifOptions {
    QByteArray GIF_Version = "GIF89a";
    int GIF_XPos = 0;
    int GIF_YPos = 0;
    int GIF_DelayTime = 0; ///< Hundredths of a second.
    bool GIF_FlagTranspColor = false;
    TRGB GIF_TranspColor = BlackRGB;
    bool GIF_Interlaced = false;
    int GIF_WinWidth = 0;
    int GIF_WinHeight = 0;
    TRGB GIF_Background = BlackRGB;
    int GIF_Ratio = 0;
    QStringList GIF_Comments;
    TIEGIFAction GIF_Action = ioGIF_DrawBackground;
    bool GIF_RAWLoad = false;                      ///< The frame as it is stored, not drawn over the frames before it.
    TGIFLZWDecompFunc GIF_LZWDecompFunc = nullptr; ///< Null stands for the global coder.
    TGIFLZWCompFunc GIF_LZWCompFunc = nullptr;
};

enum class TIOJ2000ColorSpace { ioJ2000_GRAYLEV, ioJ2000_RGB, ioJ2000_YCbCr };
enum class TIOJ2000ScalableBy { ioJ2000_Rate, ioJ2000_Resolution };
using enum TIOJ2000ColorSpace;
using enum TIOJ2000ScalableBy;

struct TJpeg2000Options {
    TIOJ2000ColorSpace J2000_ColorSpace = ioJ2000_RGB;
    double J2000_Rate = 0.07;
    TIOJ2000ScalableBy J2000_ScalableBy = ioJ2000_Rate;
};

enum class TIOPCXCompression { ioPCX_UNCOMPRESSED, ioPCX_RLE };
using enum TIOPCXCompression;

struct TPcxOptions {
    int PCX_Version = 5;
    TIOPCXCompression PCX_Compression = ioPCX_RLE;
};

enum class TIOBMPVersion { ioBMP_BM, ioBMP_BM3, ioBMP_BMOS2V1, ioBMP_BMOS2V2 };
enum class TIOBMPCompression { ioBMP_UNCOMPRESSED, ioBMP_RLE };
using enum TIOBMPVersion;
using enum TIOBMPCompression;

struct TBmpOptions {
    TIOBMPVersion BMP_Version = ioBMP_BM3;
    TIOBMPCompression BMP_Compression = ioBMP_UNCOMPRESSED;
    bool BMP_HandleTransparency = false;
};

struct TIconOptions {
    static constexpr int MaxIconImages = 16;

    TRGB ICO_Background = WhiteRGB;
    /// The images of an icon, up to the first without a width.
    std::array<QSize, MaxIconImages> ICO_Sizes = {QSize(64, 64)};
    std::array<int, MaxIconImages> ICO_BitCount = {8};
    int CUR_XHotSpot = 0;
    int CUR_YHotSpot = 0;
    TRGB CUR_Background = WhiteRGB;
};

enum class TIOPNGFilter {
    ioPNG_FILTER_NONE,
    ioPNG_FILTER_SUB,
    ioPNG_FILTER_PAETH,
    ioPNG_FILTER_UP,
    ioPNG_FILTER_AVG,
    ioPNG_FILTER_ALL,
};
using enum TIOPNGFilter;

struct TPngOptions {
    bool PNG_Interlaced = false;
    TRGB PNG_Background = BlackRGB;
    TIOPNGFilter PNG_Filter = ioPNG_FILTER_NONE;
    int PNG_Compression = 5;
    QStringList PNG_TextKeys, PNG_TextValues;
};

enum class TIEDicomRange { iedrAdjust, iedrSetBlackWhite };
enum class TIEDicomCompression {
    iedcUncompressed_Implicit,
    iedcUncompressed,
    iedcUncompressed_BE,
    iedcRLE,
    iedcLSJPEG1,
    iedcLSJPEG2,
    iedcJPEG,
    iedcJPEG12Bit,
    iedcJPEG2000,
    iedcMPEG,
};
using enum TIEDicomRange;
using enum TIEDicomCompression;

struct TDicomOptions {
    double DICOM_WindowCenterOffset = 0;
    TIEDicomRange DICOM_Range = iedrAdjust;
    int DICOM_JPEGQuality = 80;
    double DICOM_J2000Rate = 0.07;
    double DICOM_RescaleIntercept = 0;
    double DICOM_RescaleSlope = 1;
};

struct TTargaOptions {
    int TGA_XPos = 0;
    int TGA_YPos = 0;
    bool TGA_Compressed = true;
    QByteArray TGA_Descriptor, TGA_Author, TGA_ImageName;
    double TGA_Date = double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    TRGB TGA_Background = BlackRGB;
    double TGA_AspectRatio = 1;
    double TGA_Gamma = 2.2;
    bool TGA_GrayLevel = false;
};

enum class TIOPDFPaperSize {
    iepA0,
    iepA1,
    iepA2,
    iepA3,
    iepA4,
    iepA5,
    iepA6,
    iepB5,
    iepLetter,
    iepLegal,
    iepLedger,
    iepTabloid,
    iepUnknown,
};
enum class TIOPSCompression { ioPS_RLE, ioPS_G4FAX, ioPS_G3FAX2D, ioPS_JPEG };
enum class TIOPDFCompression { ioPDF_UNCOMPRESSED, ioPDF_RLE, ioPDF_G4FAX, ioPDF_G3FAX2D, ioPDF_JPEG, ioPDF_LZW };
using enum TIOPDFPaperSize;
using enum TIOPSCompression;
using enum TIOPDFCompression;

/// PostScript and PDF. Paper is measured in points.
struct TPageOptions {
    int PS_PaperWidth = 595;
    int PS_PaperHeight = 842;
    TIOPSCompression PS_Compression = ioPS_G4FAX;
    QByteArray PS_Title = "No Title";
    bool PS_Encapsulated = false; ///< One page of the picture's own size, with no sheet around it.
    int PDF_PaperWidth = 595;
    int PDF_PaperHeight = 842;
    TIOPDFCompression PDF_Compression = ioPDF_G4FAX;
    QByteArray PDF_Title, PDF_Author, PDF_Subject, PDF_Keywords, PDF_Creator, PDF_Producer;

    TIOPDFPaperSize PS_PaperSize() const;
    TIOPDFPaperSize PDF_PaperSize() const;
    void SetPS_PaperSize(TIOPDFPaperSize size);
    void SetPDF_PaperSize(TIOPDFPaperSize size);
};

struct TCameraRawOptions {
    bool RAW_HalfSize = false;
    double RAW_Gamma = 0.6;
    double RAW_Bright = 1;
    double RAW_RedScale = 1;
    double RAW_BlueScale = 1;
    bool RAW_QuickInterpolate = true;
    bool RAW_UseAutoWB = false;
    bool RAW_UseCameraWB = false;
    bool RAW_FourColorRGB = false;
    bool RAW_AutoAdjustColors = false;
    QByteArray RAW_Camera, RAW_ExtraParams;
    std::optional<bool> RAW_GetExifThumbnail; ///< Unset, it follows GetThumbnail.
};

enum class TIOBMPRAWChannelOrder { coRGB, coBGR };
enum class TIOBMPRAWPlanes { plInterleaved, plPlanar };
enum class TIOBMPRAWDataFormat { dfBinary, dfTextDecimal, dfTextHex };
using enum TIOBMPRAWChannelOrder;
using enum TIOBMPRAWPlanes;
using enum TIOBMPRAWDataFormat;

struct TRawBitmapOptions {
    TIOBMPRAWChannelOrder BMPRAW_ChannelOrder = coRGB;
    TIOBMPRAWPlanes BMPRAW_Planes = plInterleaved;
    int BMPRAW_RowAlign = 8;
    int BMPRAW_HeaderSize = 0;
    TIOBMPRAWDataFormat BMPRAW_DataFormat = dfBinary;
};

struct TPsdOptions {
    bool PSD_LoadLayers = false;
    bool PSD_ReplaceLayers = true;
    bool PSD_HasPremultipliedAlpha = false;
    bool PSD_LargeDocumentFormat = false;
    QByteArray PSD_SelectLayer;
};

struct THdPhotoOptions {
    double HDP_ImageQuality = 0.9;
    bool HDP_Lossless = false;
};

/// Delays are in milliseconds.
struct TVideoOptions {
    double AVI_FrameDelayTime = 0;
    double MEDIAFILE_FrameDelayTime = 0;
};
