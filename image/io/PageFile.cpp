#include "image/io/PageFile.h"

#include "base/MappedFile.h"
#include "base/Rounding.h"
#include "image/codecs/print/Pdf.h"
#include "image/core/bitmap/Resample.h"
#include "image/io/FileFormats.h"
#include "image/io/video/VideoPages.h"

#include <QScopedValueRollback>

namespace {

/// Files that only state the shape of their pixels give 1 or less.
void DefaultDPIFallback(TIOParamsVals& params) {
    constexpr int LeastDpi = 2;
    if (params.DpiX < LeastDpi)
        params.DpiX = GetGlobalImageSettings().DefaultDPIX;
    if (params.DpiY < LeastDpi)
        params.DpiY = GetGlobalImageSettings().DefaultDPIY;
}

bool AdjustsOrientation(const TIOParamsVals& params) {
    const bool general = params.EnableAdjustOrientation;
    if (params.FileType == ioTIFF)
        return params.TIFF_EnableAdjustOrientation.value_or(general);
    return params.FileType == ioJPEG ? params.JPEG_EnableAdjustOrientation.value_or(general) : general;
}

bool WantsThumbnail(const TIOParamsVals& params) {
    return params.FileType == ioRAW ? params.RAW_GetExifThumbnail.value_or(params.GetThumbnail) : params.GetThumbnail;
}

} // namespace

TPageFile::TPageFile(TBytes data, TIOFileType type, const TLoadOptions& options)
    : FData(data), FType(type), FOptions(options) {
    if (IsVideoType(type)) {
        FPages = VideoOpenPages(data);
        return;
    }
    const TIEFileFormatInfo* format = FindFileFormatInfo(type);
    if (!format || !format->ReadFunction)
        throw EFormatError("The image is not in a format that can be read.");
    if (data.empty())
        throw EFormatError("The image file is empty.");
    FRead = format->ReadFunction;
    if (format->OpenPages)
        FPages = format->OpenPages(data);
}

void TPageFile::Read(TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    params.ResetInfo();
    params.ColorMap.clear();
    params.FileType = FType;
    params.ImageCount = FPages ? FPages->PageCount() : 1;
    params.DpiX = params.DpiY = params.OriginalWidth = params.OriginalHeight = 0;
    params.HasOwnResolution = false;
    const QScopedValueRollback adjusts(params.EnableAdjustOrientation, AdjustsOrientation(params));
    const QScopedValueRollback thumbnail(params.GetThumbnail, WantsThumbnail(params));
    if (FPages)
        FPages->ReadPage(bitmap, params, progress, preview);
    else
        FRead(FData, bitmap, params, progress, preview);
    DefaultDPIFallback(params);
    if (params.OriginalWidth == 0) {
        params.OriginalWidth = params.Width;
        params.OriginalHeight = params.Height;
    }
}

TIEBitmap TPageFile::ReadPage(TIOParamsVals& params, TProgressRec& progress, TIEBitmap shape) {
    TIEBitmap bitmap = std::move(shape);
    Read(bitmap, params, progress, false);
    if (bitmap.IsEmpty())
        throw EFormatError("The image has no pixels.");
    if (FOptions.AutoAdjustDPI)
        AdjustBitmapDPI(bitmap, params, FOptions.FilteredAdjustDPI);
    return bitmap;
}

void TPageFile::ReadParams(TIOParamsVals& params) {
    TIEBitmap untouched;
    TProgressRec silent;
    Read(untouched, params, silent, true);
}

void AdjustBitmapDPI(TIEBitmap& bitmap, TIOParamsVals& params, bool filtered) {
    if (params.DpiX == params.DpiY || params.DpiX <= 0 || params.DpiY <= 0 || bitmap.IsEmpty())
        return;
    const int dpi = bitmap.Height() < bitmap.Width() ? params.DpiX : params.DpiY;
    const auto stretched = [=](int length, int ownDpi) {
        return std::max(Round(std::trunc(double(length) * dpi / ownDpi)), 1);
    };
    Resample(bitmap, stretched(bitmap.Width(), params.DpiX), stretched(bitmap.Height(), params.DpiY),
             filtered ? GetGlobalImageSettings().DefaultResampleFilter : rfNone);
    params.Width = bitmap.Width();
    params.Height = bitmap.Height();
    params.SetDpi(dpi, dpi);
}

int FileFrameCount(const QString& fileName, TIOFileType type) {
    try {
        const TMappedFile file(fileName);
        if (type == ioUnknown)
            type = FileTypeOfName(fileName);
        if (type == ioPDF)
            return PDFPageCount(file.Bytes());
        TIOParamsVals params;
        TPageFile(file.Bytes(), type != ioUnknown ? type : ioMPEG).ReadParams(params);
        return params.ImageCount;
    } catch (const EError&) {
        return 0;
    }
}
