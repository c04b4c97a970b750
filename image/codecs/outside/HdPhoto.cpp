#include "image/codecs/outside/HdPhoto.h"

#include "base/Rounding.h"
#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/codecs/outside/Rasters.h"
#include "image/codecs/tiff/ExifTags.h"
#include "image/codecs/tiff/Tiff.h"
#include "image/codecs/tiff/TiffHandler.h"
#include "image/codecs/tiff/TiffTags.h"

namespace {

void ReadMetadata(const TIETIFFIFDReader& frame, TIOParamsVals& params) {
    TIFFReadEXIF(frame, params);
    params.EXIF_HasEXIFData =
        frame.FindTAG(Tiff::ExifIFD) || frame.FindTAG(Tiff::GpsIFD) || !params.EXIF_Make.isEmpty();
    params.SetXMP_Info(ToByteArray(frame.ReadRawData(Tiff::XMP)));
    params.IPTC_Info.LoadFromStandardBuffer(frame.ReadRawData(Tiff::IPTC));
    params.InputICCProfile.LoadFromBuffer(frame.ReadRawData(Tiff::ICCProfile));
}

TRaster ToRaster(const TIEBitmap& bitmap, QSize dpi) {
    const TIEBitmap* alpha = VisibleAlpha(bitmap);
    // Only colours can have an alpha in the codec.
    const TBitmapInFormat source(bitmap, alpha ? TIEPixelFormatSet{ie24RGB, ie48RGB}
                                               : TIEPixelFormatSet{ie1g, ie8g, ie16g, ie24RGB, ie48RGB, ieCMYK});
    TRaster raster{{bitmap.Width(), bitmap.Height(), RasterPixelsOf(source->PixelFormat()),
                    source->PixelFormat() == ie1g, double(dpi.width()), double(dpi.height())}};
    for (int y = 0; y < raster.Height; ++y)
        raster.Rows.append(AsText(RowBytes(*source, y)));
    if (alpha)
        raster.Alpha = PackedRows(*alpha);
    return raster;
}

} // namespace

void HDPLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    const TTiffFile file(data);
    const TIETIFFIFDReader frame = file.Page(params.ImageIndex);
    if (frame.Entries().empty())
        ThrowMissingPage(params.ImageIndex, file.PageCount());
    // The library would fill in what is missing.
    frame.File()
        .At(frame.ReadInteger(Tiff::HdImageOffset, 0, 0))
        .Require(frame.ReadInteger(Tiff::HdImageByteCount, 0, 0));
    ReadMetadata(frame, params);
    // It also reads the first frame only.
    const QByteArray alone = params.ImageIndex > 0 ? TIETIFFHandler(data).WriteStream(params.ImageIndex) : QByteArray();
    DeliverRaster(DecodeHdPhoto(alone.isEmpty() ? data : AsBytes(alone), preview, FollowPercent(progress)), bitmap,
                  params);
    params.ImageCount = file.PageCount();
}

int HDPQuantization(double quality) {
    // Chosen so that a quality gives files of about the size that other programs make with it.
    constexpr double Coarsest = 66;
    constexpr double Curve = 0.65;
    return 1 + Round(Coarsest * std::pow(1 - std::clamp(quality, 0.0, 1.0), Curve));
}

QByteArray EncodeHDP(const TIEBitmap& bitmap, const TIOParamsVals& params, const THdPhotoSettings& settings,
                     TProgressRec& progress) {
    const QByteArray file = EncodeHdPhoto(ToRaster(bitmap, ResolutionOf(params)), settings, FollowPercent(progress));
    return params.EXIF_HasEXIFData ? TIFFInjectEXIF(AsBytes(file), params, 0) : file;
}

void HDPSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    const double quality = params.HDP_ImageQuality < 0 ? THdPhotoOptions().HDP_ImageQuality : params.HDP_ImageQuality;
    out.Bytes(EncodeHDP(bitmap, params, {HDPQuantization(params.HDP_Lossless ? 1 : quality)}, progress));
}
