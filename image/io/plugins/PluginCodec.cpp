#include "image/io/plugins/PluginCodec.h"

#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/codecs/outside/CameraRaw.h"
#include "image/io/ImageIO.h"
#include "image/io/plugins/FormatPlugins.h"

#include <QScopedValueRollback>

using enum TIEXInfo;

namespace {

void Describe(const TPluginRun& run, TIEPixelFormat format, TIOParamsVals& params) {
    // The plug-in, or the metadata, may have set these.
    const int count = params.ImageCount;
    const QSize dpi(params.DpiX, params.DpiY);
    const int channels = ChannelCountOf(format);
    DescribeImage(params, run.Number(Width), run.Number(Height), BitsPerPixelOf(format) / channels, channels);
    DescribeResolution(params, dpi.width(), dpi.height());
    params.ImageCount = std::max(count, 1);
    if (run.Info(FullWidth)) {
        params.OriginalWidth = run.Number(FullWidth);
        params.OriginalHeight = run.Number(FullHeight);
    }
}

void CopyPixels(const uint8_t* rows, TIEBitmap& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y, rows += bitmap.PackedRowLen()) {
        if (bitmap.PixelFormat() == ie48RGB)
            qFromBigEndian<uint16_t>(rows, bitmap.PackedRowLen() / 2, bitmap.ScanLine(y));
        else
            std::copy_n(rows, bitmap.PackedRowLen(), bitmap.ScanLine(y));
        if (bitmap.PixelFormat() == ie24RGB)
            for (TRGB& pixel : std::span(bitmap.ScanLine<TRGB>(y), bitmap.Width()))
                std::swap(pixel.r, pixel.b);
    }
    // The interface has no way to pass a palette.
    if (bitmap.PixelFormat() == ie8p)
        std::ranges::copy(GrayRamp(PaletteSize), bitmap.Palette.begin());
}

/// Returns the image file that the plug-in has answered with, if it gave no pixels.
QByteArray RunReader(TIEIOPlugin& plugin, TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress,
                     bool preview) {
    TPluginRun run(plugin, data, &params, &progress);
    if (run.Number(HostReadsMetadata)) {
        ReadCameraMetadata(data, params);
        DescribeResolution(params, std::trunc(params.EXIF_XResolution), std::trunc(params.EXIF_YResolution));
    }
    run.ExecuteRead(preview);
    const auto* pixels = static_cast<const uint8_t*>(run.Info(Pixels));
    const int ordinal = run.Number(PixelFormat);
    if (ordinal < 0 || ordinal > int(ie32RGB) || (!pixels && !preview))
        throw EFormatError("The plug-in could not read the image.");
    const auto format = TIEPixelFormat(ordinal);
    if (format == ienull && !preview)
        return ToByteArray({pixels, size_t(std::max(run.Number(EncodedSize), 0))});
    Describe(run, format == ienull ? ie24RGB : format, params);
    if (!preview) {
        bitmap.Allocate(params.Width, params.Height, format);
        CopyPixels(pixels, bitmap);
    }
    return {};
}

void LoadEncoded(const QByteArray& file, TIEBitmap& bitmap, TIOParamsVals& params) {
    // A plug-in that answers with a file of its own format would be asked again without end.
    thread_local bool isNested = false;
    TDavadOvIO io(&bitmap);
    io.Params = params;
    const QScopedValueRollback wasNested(isNested);
    if (std::exchange(isNested, true) || !io.LoadFromBuffer(AsBytes(file)))
        throw EFormatError("The plug-in could not read the image.");
    io.Params.FileName = params.FileName;
    io.Params.FileType = params.FileType;
    params = std::move(io.Params);
}

void ReadImage(TIEIOPlugin& plugin, TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress,
               bool preview) {
    const QByteArray encoded = RunReader(plugin, data, bitmap, params, progress, preview);
    if (preview)
        return;
    if (bitmap.IsEmpty())
        return LoadEncoded(encoded, bitmap, params);
    DeliverBitmap(bitmap, params);
    if (params.EXIF_HasEXIFData)
        StandUpright(bitmap, params, params.EXIF_Orientation);
}

bool ReadThumbnail(TIEIOPlugin& plugin, TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    const QScopedValueRollback wantsThumbnail(params.GetThumbnail, false);
    try {
        ReadImage(plugin, data, bitmap, params, progress, true);
        bitmap = params.EXIF_Bitmap;
        if (bitmap.IsEmpty() && plugin.FileType == ftPLUGIN_DCRAW) {
            const QScopedValueRollback extractsPreview(params.RAW_ExtraParams, QByteArray("-e"));
            ReadImage(plugin, data, bitmap, params, progress, false);
        }
    } catch (const EFormatError&) {
        bitmap.FreeImage();
    }
    return !bitmap.IsEmpty();
}

} // namespace

void PluginRead(TIEIOPlugin& plugin, TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress,
                bool preview) {
    if (preview || !params.GetThumbnail || !ReadThumbnail(plugin, data, bitmap, params, progress))
        ReadImage(plugin, data, bitmap, params, progress, preview);
}

void PluginWrite(TIEIOPlugin& plugin, TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params,
                 TProgressRec& progress) {
    const TBitmapInFormat source(bitmap, {bitmap.PixelFormat() == ie1g ? ie1g : ie24RGB});
    const QByteArray rows = PackedRows(*source);
    const int32_t width = source->Width();
    const int32_t height = source->Height();
    const auto format = int32_t(source->PixelFormat());
    TPluginRun run(plugin, {}, &params, &progress);
    run.SetInfo(Width, &width);
    run.SetInfo(Height, &height);
    run.SetInfo(PixelFormat, &format);
    run.SetInfo(Pixels, rows.constData());
    out.Bytes(run.ExecuteWrite());
}
