#include "image/codecs/jpeg/Jpeg.h"

#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/codecs/coding/JpegMarkers.h"
#include "image/codecs/jpeg/JpegMetadata.h"
#include "image/core/Settings.h"
#include "platform/jpeg/JpegLibrary.h"

namespace {

/// How a colour space is coded, held in memory, and named in an ICC profile.
struct TColorSpaceRow {
    TIOJPEGColorspace Name;
    TJpegColorSpace Coded;
    TJpegPixels Pixels;
    TIEPixelFormat Format;
    const char* Profile;
};

constexpr TColorSpaceRow ColorSpaces[] = {
    {ioJPEG_RGB, TJpegColorSpace::RGB, TJpegPixels::BGR, ie24RGB, "RGB "},
    {ioJPEG_GRAYLEV, TJpegColorSpace::Gray, TJpegPixels::Gray, ie8g, "GRAY"},
    {ioJPEG_YCbCr, TJpegColorSpace::YCbCr, TJpegPixels::BGR, ie24RGB, "RGB "},
    {ioJPEG_CMYK, TJpegColorSpace::CMYK, TJpegPixels::CMYK, ieCMYK, "CMYK"},
    {ioJPEG_YCbCrK, TJpegColorSpace::YCCK, TJpegPixels::CMYK, ieCMYK, "CMYK"},
};

template <class TKey> const TColorSpaceRow& FindColorSpace(TKey TColorSpaceRow::*column, TKey key) {
    const auto row = std::ranges::find(ColorSpaces, key, column);
    if (row == std::end(ColorSpaces))
        ThrowUnsupported("JPEG");
    return *row;
}

size_t FindStartOfImage(TBytes data) {
    constexpr size_t SearchedSize = 152;
    return AsText(data).substr(0, SearchedSize).find("\xFF\xD8\xFF");
}

TBytes FromStartOfImage(TBytes data) {
    if (StartsWith(data, "\xFF\xD8"))
        return data;
    if (!JPEGProbe(data))
        throw EFormatError("The file is not a JPEG image.");
    return data.subspan(FindStartOfImage(data));
}

/// `wanted` is the least size that a caller who lets us choose has asked for.
int ChooseDenominator(const TJpegHeader& header, TIOJPEGScale scale, QSize wanted) {
    if (scale != ioJPEG_AUTOCALC)
        return 1 << (int(scale) - int(ioJPEG_FULLSIZE));
    int denominator = wanted.isEmpty() ? 1 : 8;
    while (denominator > 1 &&
           (header.Width / denominator < wanted.width() || header.Height / denominator < wanted.height()))
        denominator /= 2;
    return denominator;
}

void Describe(const TJpegHeader& header, TIOParamsVals& params) {
    constexpr int PerCentimeter = 2;
    DescribeImage(params, header.Width, header.Height, 8, header.Components);
    params.JPEG_ColorSpace = FindColorSpace(&TColorSpaceRow::Coded, header.ColorSpace).Name;
    params.JPEG_Progressive = header.Progressive;
    const double unit = header.DensityUnit == PerCentimeter ? CentimetersPerInch : 1;
    if (header.DensityX > 1 || header.DensityY > 1)
        DescribeResolution(params, std::trunc(header.DensityX * unit), std::trunc(header.DensityY * unit));
    else
        DescribeResolution(params, std::trunc(params.EXIF_XResolution), std::trunc(params.EXIF_YResolution));
}

/// Returns how many rows from the top hold the file's own data: fewer than the bitmap's height where the data ends
/// early or a row cannot be decoded.
int DecodeRows(TJpegDecoder& decoder, int denominator, TIOJPEGDctMethod method, TIEBitmap& bitmap,
               TProgressRec& progress) {
    const TColorSpaceRow& space = FindColorSpace(&TColorSpaceRow::Coded, decoder.Header().ColorSpace);
    decoder.Start(space.Pixels, denominator, int(method));
    bitmap.Allocate(decoder.OutputWidth(), decoder.OutputHeight(), space.Format);
    progress.Start(bitmap.Height());
    int y = 0;
    try {
        for (; y < bitmap.Height(); ++y) {
            decoder.ReadRow(bitmap.ScanLine(y));
            progress.Advance();
        }
    } catch (const EFormatError&) {
        if (y == 0)
            throw;
    }
    return std::min(y, decoder.CompleteRows());
}

[[noreturn]] void ThrowJpegCutOff() {
    throw EFormatError("The JPEG image is cut off.");
}

QByteArray Encode(const TIEBitmap& bitmap, const TJpegOptions& options, QSize dpi, const TIEMarkerList& markers,
                  TProgressRec& progress) {
    const TColorSpaceRow& space = FindColorSpace(&TColorSpaceRow::Name, options.JPEG_ColorSpace);
    const TBitmapInFormat source(bitmap, {space.Format});
    TJpegEncoder encoder({.Width = bitmap.Width(),
                          .Height = bitmap.Height(),
                          .Pixels = space.Pixels,
                          .ColorSpace = space.Coded,
                          .SubsamplingX = options.JPEG_CromaSubsampling == ioJPEG_NONE ? 1 : 2,
                          .SubsamplingY = options.JPEG_CromaSubsampling == ioJPEG_HIGH ? 2 : 1,
                          .Quality = options.JPEG_Quality,
                          .Smoothing = options.JPEG_Smooth,
                          .DctMethod = int(options.JPEG_DCTMethod),
                          .OptimalHuffman = options.JPEG_OptimalHuffman,
                          .Progressive = options.JPEG_Progressive,
                          .DpiX = dpi.width(),
                          .DpiY = dpi.height()});
    for (const TJpegMarker& marker : markers) {
        // The library writes the Adobe segment that fits the new data.
        if (marker.Type != Jpeg::App14 && marker.Data.size() <= TJpegMarker::MaxSize)
            encoder.WriteSegment(marker.Type, AsBytes(marker.Data));
    }
    progress.Start(bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        encoder.WriteRow(source->ScanLine(y));
        progress.Advance();
    }
    return encoder.Finish();
}

} // namespace

void JPEGLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    data = FromStartOfImage(data);
    TJpegDecoder decoder(data);
    params.JPEG_Scale_Used = ChooseDenominator(decoder.Header(), params.JPEG_Scale, {params.Width, params.Height});
    JPEGReadMarkers(data, params);
    Describe(decoder.Header(), params);
    if (preview)
        return;
    if (params.GetThumbnail && !params.EXIF_Bitmap.IsEmpty()) {
        bitmap = params.EXIF_Bitmap;
        return;
    }
    const int complete = DecodeRows(decoder, params.JPEG_Scale_Used, params.JPEG_DCTMethod, bitmap, progress);
    if (complete < bitmap.Height() && !KeepDecodedRows(bitmap, params, 0, complete))
        ThrowJpegCutOff();
    params.IsIncomplete |= decoder.IsCutShort();
    params.Width = bitmap.Width();
    params.Height = bitmap.Height();
    params.JPEG_WarningTot = decoder.WarningCount();
    params.JPEG_WarningCode = decoder.LastWarning();
    DeliverBitmap(bitmap, params);
    if (params.InputICCProfile.IsApplied() &&
        GetGlobalImageSettings().EXIFInteroperabilityIndexUsage == ieiiApplyAndReset)
        params.EXIF_InteropIndex = params.EXIF_InteropVersion = {};
    StandUpright(bitmap, params, params.EXIF_Orientation);
}

void JPEGSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    JPEGUpdateMarkers(params, FindColorSpace(&TColorSpaceRow::Name, params.JPEG_ColorSpace).Profile);
    out.Bytes(Encode(bitmap, params, ResolutionOf(params), params.JPEG_MarkerList, progress));
}

bool JPEGProbe(TBytes data) {
    return FindStartOfImage(data) != std::string_view::npos;
}

QSize JPEGImageSize(TBytes data) {
    const TJpegDecoder decoder(FromStartOfImage(data));
    return {decoder.Header().Width, decoder.Header().Height};
}

TIEBitmap DecodeJPEG(TBytes data, bool isRGBUnlessNamed, int* wholeRows) {
    TJpegDecoder decoder(FromStartOfImage(data));
    if (isRGBUnlessNamed && decoder.Header().Components == 3 && !decoder.Header().NamesColorSpace)
        decoder.AssumeColorSpace(TJpegColorSpace::RGB);
    TIEBitmap bitmap;
    TProgressRec silent;
    const int rows = DecodeRows(decoder, 1, ioJPEG_ISLOW, bitmap, silent);
    if (rows < bitmap.Height() && (!wholeRows || rows <= 0))
        ThrowJpegCutOff();
    if (wholeRows)
        *wholeRows = rows;
    return bitmap;
}

QByteArray EncodeJPEG(const TIEBitmap& bitmap, const TJpegOptions& options) {
    TProgressRec silent;
    return Encode(bitmap, options, ResolutionOf({}), {}, silent);
}
