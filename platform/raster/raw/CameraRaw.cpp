#include "base/Errors.h"
#include "base/Module.h"
#include "platform/raster/Raster.h"

#include <bit>
#include <libraw/libraw.h>
#include <memory>

namespace {

void Check(int status) {
    if (status != LIBRAW_SUCCESS)
        throw EFormatError(QStringLiteral("Camera RAW error: %1.").arg(libraw_strerror(status)));
}

std::unique_ptr<LibRaw> Open(const TCameraRawRequest& request) {
    constexpr int MaxMegabytes = 1024;
    auto raw = std::make_unique<LibRaw>();
    libraw_output_params_t& options = raw->imgdata.params;
    options.max_raw_memory_mb = MaxMegabytes;
    options.half_size = request.HalfSize;
    options.use_auto_wb = request.AutoWhiteBalance;
    options.use_camera_wb = request.CameraWhiteBalance;
    options.four_color_rgb = request.FourColors;
    options.bright = float(request.Brightness);
    if (request.QuickInterpolation)
        options.user_qual = 0;
    if (request.IsLinear) {
        options.output_bps = 16;
        options.no_auto_bright = 1;
        options.gamm[0] = options.gamm[1] = 1;
    }
    Check(raw->open_buffer(const_cast<uint8_t*>(request.Data.data()), request.Data.size()));
    return raw;
}

/// The library numbers its stages by single bits.
int Monitor(void* report, LibRaw_progress stage, int, int) {
    constexpr int LastStage = std::countr_zero(unsigned(LIBRAW_PROGRESS_STRETCH));
    (*static_cast<const TPercentHandler*>(report))(int(std::bit_width(unsigned(stage))) * 100 / LastStage);
    return 0;
}

} // namespace

LX_EXPORT void CameraRawDevelop(const TCameraRawRequest& request, const TPercentHandler& report, TRaster& raster) {
    const auto raw = Open(request);
    raster.FullWidth = raw->imgdata.sizes.width;
    raster.FullHeight = raw->imgdata.sizes.height;
    if (request.Preview) {
        Check(raw->adjust_sizes_info_only());
        raster.Width = raw->imgdata.sizes.iwidth;
        raster.Height = raw->imgdata.sizes.iheight;
        return;
    }
    raw->set_progress_handler(Monitor, const_cast<TPercentHandler*>(&report));
    Check(raw->unpack());
    Check(raw->dcraw_process());
    int colors = 0;
    int bits = 0;
    raw->get_mem_image_format(&raster.Width, &raster.Height, &colors, &bits);
    if (colors != 1 && colors != 3)
        Check(LIBRAW_FILE_UNSUPPORTED);
    using enum TRasterPixels;
    raster.Pixels = colors == 1 ? (bits == 8 ? Gray8 : Gray16) : (bits == 8 ? BGR : RGB48);
    const int rowSize = raster.Width * colors * bits / 8;
    raster.Rows.resize(qsizetype(rowSize) * raster.Height);
    Check(raw->copy_mem_image(raster.Rows.data(), rowSize, raster.Pixels == BGR));
}

LX_EXPORT void CameraRawPreview(TBytes data, QByteArray& preview) {
    const auto raw = Open({data});
    Check(raw->unpack_thumb());
    const libraw_thumbnail_t& thumbnail = raw->imgdata.thumbnail;
    if (thumbnail.tformat == LIBRAW_THUMBNAIL_BITMAP)
        preview = QStringLiteral("P6 %1 %2 255\n").arg(thumbnail.twidth).arg(thumbnail.theight).toLatin1();
    preview.append(thumbnail.thumb, thumbnail.tlength);
}

static_assert(std::is_same_v<decltype(CameraRawDevelop), TCameraRawDevelopFunction>);
static_assert(std::is_same_v<decltype(CameraRawPreview), TCameraRawPreviewFunction>);
