#include "base/Errors.h"
#include "base/Module.h"
#include "platform/raster/Raster.h"

#include <wand/MagickWand.h>

// Each call has a process to itself, so the library is started with the rules for that call, and never ended.

namespace {

constexpr MagickSizeType MaxMemory = MagickSizeType(1) << 30;

void Start(const char* scratchFolder) {
    setenv("MAGICK_TEMPORARY_PATH", scratchFolder, 1);
    MagickWandGenesis();
    const QByteArray policy = QByteArray(R"(<policymap>
        <policy domain="delegate" rights="none" pattern="*"/>
        <policy domain="filter" rights="none" pattern="*"/>
        <policy domain="coder" rights="none" pattern="{MSL,SVG,SVGZ,MSVG,TEXT,TXT,LABEL,CAPTION,PANGO,URL,HTTP,HTTPS,FTP,FILE,EPHEMERAL,X,VID}"/>
        <policy domain="path" rights="none" pattern="*"/>
        <policy domain="path" rights="read|write" pattern="SCRATCH/*"/>
        <policy domain="path" rights="none" pattern="*..*"/>
        </policymap>)")
                                  .replace("SCRATCH", scratchFolder);
    if (!SetMagickSecurityPolicy(policy.constData(), AcquireExceptionInfo()))
        throw EFormatError("ImageMagick could not be started.");
    MagickSetResourceLimit(MemoryResource, MaxMemory);
    MagickSetResourceLimit(MapResource, MaxMemory / 2);
    MagickSetResourceLimit(DiskResource, MaxMemory);
    // The threads of OpenMP do not survive into a child process.
    MagickSetResourceLimit(ThreadResource, 1);
}

void Check(MagickWand* wand, bool succeeded) {
    if (succeeded)
        return;
    ExceptionType severity;
    const QString reason =
        QString::fromUtf8(MagickGetException(wand, &severity)).section(u'`', 0, 0).section(u'@', 0, 0).trimmed();
    throw EFormatError(QStringLiteral("ImageMagick error: %1.").arg(reason.isEmpty() ? "no image" : reason));
}

QByteArray Export(MagickWand* wand, const TRaster& raster, const char* channels, StorageType storage) {
    const qsizetype pixelSize = qsizetype(strlen(channels)) * (storage == ShortPixel ? 2 : 1);
    QByteArray rows(pixelSize * raster.Width * raster.Height, Qt::Uninitialized);
    Check(wand, MagickExportImagePixels(wand, 0, 0, raster.Width, raster.Height, channels, storage, rows.data()));
    return rows;
}

void Describe(MagickWand* wand, bool keepsDepth, TRaster& raster) {
    raster.Width = int(MagickGetImageWidth(wand));
    raster.Height = int(MagickGetImageHeight(wand));
    MagickGetImageResolution(wand, &raster.DpiX, &raster.DpiY);
    if (MagickGetImageUnits(wand) == PixelsPerCentimeterResolution) {
        raster.DpiX *= 2.54;
        raster.DpiY *= 2.54;
    }
    if (MagickGetImageColorspace(wand) == GRAYColorspace) {
        raster.Pixels = keepsDepth && MagickGetImageDepth(wand) == 16 ? TRasterPixels::Gray16 : TRasterPixels::Gray8;
        raster.IsBilevel = MagickGetImageDepth(wand) == 1;
    }
}

MagickBooleanType Monitor(const char*, MagickOffsetType done, MagickSizeType total, void* report) {
    const MagickSizeType step = std::max<MagickSizeType>(total / 100, 1);
    if (done % step == 0)
        (*static_cast<const TPercentHandler*>(report))(int(done * 100 / std::max<MagickSizeType>(total, 1)));
    return MagickTrue;
}

/// A layered file is shown as its layers look together.
MagickWand* ChoosePicture(MagickWand* wand, const TMagickRequest& request) {
    MagickSetFirstIterator(wand);
    if (request.Coder != std::string_view("XCF") || request.Preview) {
        Check(wand, MagickSetIteratorIndex(wand, request.Page));
        return wand;
    }
    PixelWand* clear = NewPixelWand();
    PixelSetColor(clear, "none");
    MagickSetImageBackgroundColor(wand, clear);
    MagickWand* merged = MagickMergeImageLayers(wand, FlattenLayer);
    Check(wand, merged != nullptr);
    return merged;
}

} // namespace

LX_EXPORT void MagickRead(const TMagickRequest& request, const char* scratchFolder, const TPercentHandler& report,
                          TRaster& raster) {
    Start(scratchFolder);
    MagickWand* wand = NewMagickWand();
    MagickSetProgressMonitor(wand, Monitor, const_cast<TPercentHandler*>(&report));
    // The prefix names the coder, whatever the bytes look like.
    MagickSetFilename(wand, (QByteArray(request.Coder) + ':').constData());
    Check(wand, MagickSetFormat(wand, request.Coder));
    if (request.Density > 0)
        MagickSetResolution(wand, request.Density, request.Density);
    Check(wand, (request.Preview ? MagickPingImageBlob : MagickReadImageBlob)(wand, request.Data.data(),
                                                                              request.Data.size()));
    wand = ChoosePicture(wand, request);
    Describe(wand, request.KeepsDepth, raster);
    if (request.Preview)
        return;
    // The library takes all DPX files that are not logarithmic for linear light, even those that it wrote itself.
    const bool isMislabelled =
        request.Coder == std::string_view("DPX") && MagickGetImageColorspace(wand) == RGBColorspace;
    if (raster.Pixels == TRasterPixels::BGR && !isMislabelled)
        Check(wand, MagickTransformImageColorspace(wand, sRGBColorspace));
    raster.Rows = Export(wand, raster, raster.Pixels == TRasterPixels::BGR ? "BGR" : "R",
                         raster.Pixels == TRasterPixels::Gray16 ? ShortPixel : CharPixel);
    if (MagickGetImageAlphaChannel(wand))
        raster.Alpha = Export(wand, raster, "A", CharPixel);
}

LX_EXPORT void MagickWrite(const TRaster& raster, const char* coder, const char* scratchFolder, QByteArray& file) {
    Start(scratchFolder);
    MagickWand* wand = NewMagickWand();
    Check(wand, MagickConstituteImage(wand, raster.Width, raster.Height, "BGR", CharPixel, raster.Rows.constData()));
    if (!raster.Alpha.isEmpty()) {
        MagickSetImageAlphaChannel(wand, OpaqueAlphaChannel);
        Check(wand, MagickImportImagePixels(wand, 0, 0, raster.Width, raster.Height, "A", CharPixel,
                                            raster.Alpha.constData()));
    }
    MagickSetImageDepth(wand, 8);
    MagickSetImageUnits(wand, PixelsPerInchResolution);
    MagickSetImageResolution(wand, raster.DpiX, raster.DpiY);
    Check(wand, MagickSetImageFormat(wand, coder));
    size_t size = 0;
    const unsigned char* bytes = MagickGetImageBlob(wand, &size);
    Check(wand, bytes && size > 0);
    file = ToByteArray({bytes, size});
}

static_assert(std::is_same_v<decltype(MagickRead), TMagickReadFunction>);
static_assert(std::is_same_v<decltype(MagickWrite), TMagickWriteFunction>);
