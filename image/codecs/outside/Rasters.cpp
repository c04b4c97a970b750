#include "image/codecs/outside/Rasters.h"

#include "base/ByteReader.h"
#include "image/codecs/Reading.h"

namespace {

/// In the order of TRasterPixels.
constexpr std::array RasterFormats = {ie8g, ie16g, ie24RGB, ie48RGB, ieCMYK};

void CopyRows(const QByteArray& rows, TIEBitmap& bitmap) {
    TByteReader in(AsBytes(rows));
    for (int y = 0; y < bitmap.Height(); ++y)
        std::ranges::copy(in.Bytes(bitmap.PackedRowLen()), bitmap.ScanLine(y));
}

} // namespace

void DeliverRaster(const TRaster& raster, TIEBitmap& bitmap, TIOParamsVals& params) {
    const TIEPixelFormat format = RasterFormats.at(size_t(raster.Pixels));
    const int channels = ChannelCountOf(format);
    DescribeImage(params, raster.Width, raster.Height, raster.IsBilevel ? 1 : BitsPerPixelOf(format) / channels,
                  channels);
    DescribeResolution(params, raster.DpiX, raster.DpiY);
    if (raster.FullWidth > 0) {
        params.OriginalWidth = raster.FullWidth;
        params.OriginalHeight = raster.FullHeight;
    }
    if (raster.Rows.isEmpty())
        return;
    bitmap.Allocate(raster.Width, raster.Height, format);
    CopyRows(raster.Rows, bitmap);
    if (raster.Alpha.count('\xFF') < raster.Alpha.size())
        CopyRows(raster.Alpha, bitmap.AllocateAlphaChannel());
    if (raster.IsBilevel)
        bitmap.SetPixelFormat(ie1g);
    DeliverBitmap(bitmap, params);
}

TRasterPixels RasterPixelsOf(TIEPixelFormat format) {
    return TRasterPixels(std::ranges::find(RasterFormats, format == ie1g ? ie8g : format) - RasterFormats.begin());
}

TPercentHandler FollowPercent(TProgressRec& progress) {
    progress.Start(100);
    return [&progress, reached = 0](int percent) mutable {
        progress.Advance(std::max(percent - reached, 0));
        reached = std::max(reached, percent);
    };
}
