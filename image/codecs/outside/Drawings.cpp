#include "image/codecs/outside/Drawings.h"

#include "base/ByteReader.h"
#include "base/Deflate.h"
#include "base/Rounding.h"
#include "image/codecs/Reading.h"
#include "image/codecs/outside/Rasters.h"
#include "image/codecs/png/Png.h"
#include "image/core/bitmap/Resample.h"

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr int PlaceableHeaderSize = 22;
constexpr double ScreenDpi = 96;

TRaster Draw(TBytes data, QSize size, bool preview, TProgressRec& progress) {
    if (EMFProbe(data))
        return DrawEmf({data, size, GetGlobalImageSettings().MaxImageEMFSize, preview}, FollowPercent(progress));
    if (!WMFProbe(data))
        throw EFormatError("The file is not a Windows metafile.");
    return ReadWithMagick({.Data = data, .Coder = "WMF", .Preview = preview, .Density = ScreenDpi, .Size = size},
                          FollowPercent(progress));
}

QSize OwnSize(TBytes data, TProgressRec& progress) {
    const TRaster described = Draw(data, {}, true, progress);
    return {described.Width, described.Height};
}

QSize CompletedSize(QSize wanted, QSize own) {
    if (wanted.width() < 0 && wanted.height() < 0)
        return own;
    if (wanted.width() < 0)
        wanted.setWidth(std::max(Round(std::trunc(1.0 * wanted.height() * own.width() / own.height())), 1));
    if (wanted.height() < 0)
        wanted.setHeight(std::max(Round(std::trunc(1.0 * wanted.width() * own.height() / own.width())), 1));
    return wanted;
}

void DeliverMetafile(TBytes data, const TRaster& raster, TIEBitmap& bitmap, TIOParamsVals& params) {
    DeliverRaster(raster, bitmap, params);
    DescribeImage(params, raster.Width, raster.Height, 8, 3);
    params.FileType = EMFProbe(data) ? ioEMF : ioWMF;
}

} // namespace

void SVGLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    const QByteArray inflated = StartsWith(data, "\x1F\x8B") ? Inflate(data, TDeflateWrapper::Gzip) : QByteArray();
    const TSvgRequest request{
        inflated.isEmpty() ? data : AsBytes(inflated), {}, GetGlobalImageSettings().MaxImageEMFSize, preview};
    DeliverRaster(DrawSvg(request, FollowPercent(progress)), bitmap, params);
}

void SVGSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    TByteWriter png;
    PNGSaveStream(png, bitmap, params, progress);
    const QByteArray size =
        QStringLiteral(R"(width="%1" height="%2")").arg(bitmap.Width()).arg(bitmap.Height()).toLatin1();
    out.Text(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )").Bytes(size);
    out.Text(">\n<image ").Bytes(size).Text(R"( xlink:href="data:image/png;base64,)").Bytes(png.Data().toBase64());
    out.Text("\"/>\n</svg>\n");
}

bool SVGProbe(TBytes data) {
    constexpr size_t SearchedSize = 4096;
    const std::string_view start = AsText(data).substr(0, SearchedSize);
    return start.find('<') < 8 && start.find("<svg") != std::string_view::npos;
}

void MetafileLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    if (preview)
        DeliverMetafile(data, Draw(data, {}, true, progress), bitmap, params);
    else
        DrawMetafile(data, {}, WhiteRGB, false, bitmap, params, progress);
}

void DrawMetafile(TBytes data, QSize size, TRGB background, bool withAlpha, TIEBitmap& bitmap, TIOParamsVals& params,
                  TProgressRec& progress) {
    const int maxSide = GetGlobalImageSettings().MaxImageEMFSize;
    size = CompletedSize(size, OwnSize(data, progress));
    if (size.isEmpty())
        throw EFormatError("The image has no pixels.");
    if (std::max(size.width(), size.height()) > maxSide)
        size = FitSizeKeepAspect(size, {maxSide, maxSide});
    DeliverMetafile(data, Draw(data, size, false, progress), bitmap, params);
    bitmap.SetPixelFormat(ie24RGB);
    if (!withAlpha)
        bitmap.RemoveAlphaChannel(true, background);
}

bool EMFProbe(TBytes data) {
    constexpr size_t SignaturePosition = 40;
    return data.size() > SignaturePosition && TByteReader(data).U32() == 1 &&
           StartsWith(data.subspan(SignaturePosition), " EMF");
}

bool WMFProbe(TBytes data) {
    constexpr uint16_t HeaderWords = 9;
    TByteReader in(data);
    in.Seek(in.U32() == PlaceableKey ? PlaceableHeaderSize : 0);
    const uint16_t type = in.U16();
    return (type == 1 || type == 2) && in.U16() == HeaderWords;
}
