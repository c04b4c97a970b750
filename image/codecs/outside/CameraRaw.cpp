#include "image/codecs/outside/CameraRaw.h"

#include "image/codecs/Reading.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/outside/Ciff.h"
#include "image/codecs/outside/Rasters.h"
#include "image/codecs/plain/Pxm.h"
#include "image/codecs/tiff/ExifBlock.h"
#include "image/codecs/tiff/IfdReader.h"
#include "image/codecs/tiff/TiffTags.h"
#include "image/core/metadata/Numbers.h"

namespace {

/// The extra parameters are switches as raw converters have them on their command lines.
TCameraRawRequest RequestFor(TBytes data, const TIOParamsVals& params, bool preview) {
    const QByteArrayList switches = params.RAW_ExtraParams.split(' ');
    const auto value = [&](const char* name) {
        return switches.contains(name) ? switches.value(switches.indexOf(name) + 1) : QByteArray();
    };
    return {.Data = data,
            .Preview = preview,
            .IsLinear = params.IsNativePixelFormat || switches.contains("-4"),
            .HalfSize = params.RAW_HalfSize || switches.contains("-h"),
            .QuickInterpolation = switches.contains("-q") ? value("-q") == "0" : params.RAW_QuickInterpolate,
            .AutoWhiteBalance = params.RAW_UseAutoWB || switches.contains("-a"),
            .CameraWhiteBalance = params.RAW_UseCameraWB || switches.contains("-w"),
            .FourColors = params.RAW_FourColorRGB || switches.contains("-f"),
            .Brightness = StrToFloatAnySeparator(value("-b"), params.RAW_Bright)};
}

/// Empty when the file has none.
TIEBitmap ReadCameraPreview(TBytes data, TProgressRec& progress) {
    try {
        const QByteArray file = ExtractCameraPreview(data);
        TIEBitmap bitmap;
        TIOParamsVals params;
        (JPEGProbe(AsBytes(file)) ? JPEGLoadStream : PXMLoadStream)(AsBytes(file), bitmap, params, progress, false);
        return bitmap;
    } catch (const EFormatError&) {
        return {};
    }
}

} // namespace

void ReadCameraMetadata(TBytes data, TIOParamsVals& params) {
    if (CRWReadParams(data, params))
        return;
    const auto position = FindEmbeddedTIFFHeader(data);
    if (position && LoadEmbeddedEXIF(data.subspan(*position), params, true))
        params.IPTC_Info.LoadFromStandardBuffer(TTiffFile(data.subspan(*position)).Page(0).ReadRawData(Tiff::IPTC));
}

void CameraRAWLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    ReadCameraMetadata(data, params);
    if (!preview && (params.GetThumbnail || params.RAW_ExtraParams.split(' ').contains("-e"))) {
        bitmap = params.GetThumbnail && !params.EXIF_Bitmap.IsEmpty() ? params.EXIF_Bitmap
                                                                      : ReadCameraPreview(data, progress);
        if (!bitmap.IsEmpty())
            return DescribeImage(params, bitmap.Width(), bitmap.Height(), 8, 3);
    }
    DeliverRaster(DevelopCameraRaw(RequestFor(data, params, preview), FollowPercent(progress)), bitmap, params);
    DescribeResolution(params, std::trunc(params.EXIF_XResolution), std::trunc(params.EXIF_YResolution));
    // The picture has been turned upright, so a saved copy must not be turned again.
    if (params.EXIF_Orientation > 1)
        params.SetOrientation(1);
}

bool CameraRAWProbe(TBytes data) {
    const TRaster described = DevelopCameraRaw({.Data = data, .Preview = true}, {});
    return described.Width > 0 && described.Height > 0;
}
