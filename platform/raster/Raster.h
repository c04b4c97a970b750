#pragma once

#include "base/Bytes.h"
#include "base/Isolated.h"

#include <QSize>

// Pictures from the large libraries: ImageMagick, librsvg, LibRaw and jxrlib. Each is a module that is
// loaded on first use and then runs in a child process. Failures throw EFormatError, and a missing module EFileError.

/// The layouts of a row. Samples of 16 bits are in the machine's byte order, and in CMYK 255 is no ink.
enum class TRasterPixels { Gray8, Gray16, BGR, RGB48, CMYK };

struct TRasterInfo {
    int Width = 0;
    int Height = 0;
    TRasterPixels Pixels = TRasterPixels::BGR;
    bool IsBilevel = false;
    double DpiX = 0;
    double DpiY = 0;
    int FullWidth = 0; ///< Where the picture was scaled down.
    int FullHeight = 0;
};

/// Rows lie top first, without padding.
struct TRaster : TRasterInfo {
    QByteArray Rows;  ///< Empty when only a description was asked for.
    QByteArray Alpha; ///< One byte a pixel, or empty.
};

struct TMagickRequest {
    TBytes Data;
    const char* Coder = nullptr;
    int Page = 0;
    bool Preview = false;
    bool KeepsDepth = false;
    double Density = 0; ///< For formats that are drawn; 0 is their own.
};

/// The library reads no other file, and starts no program.
TRaster ReadWithMagick(const TMagickRequest& request, const TPercentHandler& onProgress);

/// `raster` is BGR.
QByteArray WriteWithMagick(const TRaster& raster, const char* coder, const TPercentHandler& onProgress);

struct TSvgRequest {
    TBytes Data;
    QSize Size; ///< To be stretched to; empty for the drawing's own.
    int MaxSide = 0;
    bool Preview = false;
};

/// Nothing that the drawing refers to is fetched.
TRaster DrawSvg(const TSvgRequest& request, const TPercentHandler& onProgress);

struct TCameraRawRequest {
    TBytes Data;
    bool Preview = false;
    bool IsLinear = false; ///< 16 bits, without gamma.
    bool HalfSize = false;
    bool QuickInterpolation = false;
    bool AutoWhiteBalance = false;
    bool CameraWhiteBalance = false;
    bool FourColors = false;
    double Brightness = 1;
};

/// The picture is upright.
TRaster DevelopCameraRaw(const TCameraRawRequest& request, const TPercentHandler& onProgress);

/// The camera's own preview, as a JPEG file or a portable pixmap.
QByteArray ExtractCameraPreview(TBytes data);

/// The first frame of an HD Photo file.
TRaster DecodeHdPhoto(TBytes data, bool preview, const TPercentHandler& onProgress);

struct THdPhotoSettings {
    int Quantization = 1; ///< Up to 255; 1 loses nothing.
    int Overlap = 1;
    int Subsampling = 3; ///< 0 for grey, then 4:2:0, 4:2:2 and 4:4:4.
    int HorizontalSlices = 0;
    int VerticalSlices = 0;
    bool FrequencyOrder = true;
};

/// The rows of a bilevel raster hold eight pixels a byte here. Only BGR and RGB48 rasters may have an alpha.
QByteArray EncodeHdPhoto(const TRaster& raster, const THdPhotoSettings& settings, const TPercentHandler& onProgress);
bool HasHdPhotoModule();

/// What the modules export.
using THdPhotoDecodeFunction = void(TBytes data, bool preview, TRaster&);
using THdPhotoEncodeFunction = void(const TRaster&, const THdPhotoSettings&, QByteArray&);
using TMagickReadFunction = void(const TMagickRequest&, const char* scratchFolder, const TPercentHandler&, TRaster&);
using TMagickWriteFunction = void(const TRaster&, const char* coder, const char* scratchFolder, QByteArray&);
using TSvgDrawFunction = void(const TSvgRequest&, TRaster&);
using TCameraRawDevelopFunction = void(const TCameraRawRequest&, const TPercentHandler&, TRaster&);
using TCameraRawPreviewFunction = void(TBytes data, QByteArray& preview);

struct TGhostscriptRequest {
    TBytes Data; ///< PostScript text, or a PDF file.
    int Page = 0;
    double Density = 72;         ///< Pixels an inch.
    bool IsEncapsulated = false; ///< PostScript drawn within its bounding box, not on a sheet.
};

/// Ghostscript draws one page of PostScript or PDF as a portable bitmap, graymap or pixmap, whichever holds it. It runs
/// as a program of its own, within a time and memory limit, reads nothing but `Data` and its own resources, and writes
/// nothing but the picture. A missing Ghostscript throws EFileError.
QByteArray DrawWithGhostscript(const TGhostscriptRequest& request, const TPercentHandler& onProgress);
