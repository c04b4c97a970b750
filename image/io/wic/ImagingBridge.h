#pragma once

#include "image/core/Codec.h"
#include "image/core/Settings.h"

#include <QVariant>

// Frame-by-frame reading and writing of HD Photo, TIFF, GIF, JPEG, BMP, PNG and icons behind one interface.

/// Whether the module that codes HD Photo is installed.
bool IsWICAvailable();

/// Whether the bridge knows a pixel format.
bool IsWICPixelFormat(TIEPixelFormat format);

/// Reads the frames of one file.
class TIEWICReader {
public:
    // False for a type that the bridge does not know, and for data that is not of that type.
    bool Open(const QByteArray& data, TIOFileType fileType);
    bool Open(const QString& fileName, TIOFileType fileType);
    void Close() { *this = {}; }

    int FrameCount() const { return FFrameCount; }

    /// Without `params` the frame keeps its own pixel format. False when it cannot be read.
    bool GetFrame(int frameIndex, TIEBitmap& destBitmap, TIOParamsVals* params = nullptr);

    // Of the frame that was read last.
    int FrameWidth() const { return FFrame.OriginalWidth; }
    int FrameHeight() const { return FFrame.OriginalHeight; }
    double DPIX() const { return FFrame.DpiX; }
    double DPIY() const { return FFrame.DpiY; }

    /// A TIFF or EXIF tag of that frame, by a path such as "/ifd/exif/{ushort=33434}". Invalid when it is absent.
    QVariant QueryMetadata(const QString& query) const;

private:
    QByteArray FData;
    TIOFileType FFileType = ioUnknown;
    int FFrameCount = 0;
    TIOParamsVals FFrame;
};

enum class TIEWICTIFFCompressionMethod {
    ieWICTiffCompressionDontCare,
    ieWICTiffCompressionNone,
    ieWICTiffCompressionCCITT3,
    ieWICTiffCompressionCCITT4,
    ieWICTiffCompressionLZW,
    ieWICTiffCompressionRLE,
    ieWICTiffCompressionZIP,
};
using enum TIEWICTIFFCompressionMethod;

/// Writes one file. Only HD Photo, TIFF and GIF take more than one frame.
class TIEWICWriter {
public:
    double DPIX = GetGlobalImageSettings().DefaultDPIX;
    double DPIY = GetGlobalImageSettings().DefaultDPIY;

    /// From 0 to 1; negative for the format's default.
    double ImageQuality = -1;
    double CompressionQuality = -1;
    bool Lossless = false;

    /// Lets the next three decide about HD Photo, in place of ImageQuality and Lossless.
    bool UseCodecOptions = false;
    int Quality = 1;
    int Overlap = 1;
    int Subsampling = 3;

    int HorizontalTileSlices = 0;
    int VerticalTileSlices = 0;
    bool FrequencyOrder = true;
    TIEWICTIFFCompressionMethod TIFFCompressionMethod = ieWICTiffCompressionNone;

    // False for a type that the bridge cannot write. `stream` must last until Close.
    bool Open(TByteWriter& stream, TIOFileType fileType);
    bool Open(const QString& fileName, TIOFileType fileType);

    /// `params` sets the resolution, ImageQuality and Lossless, and brings the metadata. Throws EError.
    void PutFrame(const TIEBitmap& srcBitmap, const TIOParamsVals* params = nullptr);

    /// Nothing reaches the stream or the file before this. Throws EError.
    void Close();

private:
    bool Begin(TIOFileType fileType, std::function<void(const QByteArray&)> commit);
    TIOParamsVals FrameParams(const TIOParamsVals* given) const;
    void PutHdPhoto(const TIEBitmap& bitmap, const TIOParamsVals& params, TProgressRec& progress);

    TIOFileType FFileType = ioUnknown;
    TByteWriter FFile;
    std::function<void(const QByteArray&)> FCommit;
};
