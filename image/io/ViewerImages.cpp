#include "image/io/ViewerImages.h"

#include "base/MappedFile.h"
#include "base/ZipReader.h"
#include "image/core/bitmap/Orientation.h"
#include "image/core/bitmap/Resample.h"
#include "image/io/FileFormats.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool IsIWorkPackage(const QString& filePath) {
    const QString extension = QFileInfo(filePath).suffix().toLower();
    return extension == u"pages" || extension == u"key";
}

QByteArray IWorkThumbnail(const QString& filePath) {
    const TMappedFile package(filePath);
    return TZipReader(package.Bytes()).Read(QStringLiteral("QuickLook/Thumbnail.jpg"));
}

QByteArray WithoutThumbnails(const QByteArray& xmp) {
    static const QRegularExpression thumbnails(QStringLiteral(R"(<(\w+:Thumbnails)\b.*?</\1>)"),
                                               QRegularExpression::DotMatchesEverythingOption);
    return QString::fromLatin1(xmp).remove(thumbnails).toLatin1();
}

} // namespace

void ApplyViewerImageSettings() {
    GetGlobalImageSettings().DefaultResampleFilter = rfBicubic;
    GetGlobalImageSettings().EnableCMS = true;
    GetGlobalImageSettings().KeepStoredPixels = true;
}

void OpenViewerImage(TDavadOvIO& io, const QString& filePath) {
    io.Params.RAW_UseCameraWB = true;
    if (!(IsIWorkPackage(filePath) ? io.LoadFromBuffer(AsBytes(IWorkThumbnail(filePath)), ioJPEG)
                                   : io.LoadFromFile(filePath)))
        throw EFormatError(io.LastError());
}

void DescribeEditedImage(TDavadOvIO& io) {
    const TIEBitmap& bitmap = io.IEBitmap();
    TIOParamsVals& params = io.Params;
    TIOParamsVals plain;
    plain.BitsPerSample = bitmap.PixelFormat() == ie1g ? 1 : 8;
    plain.SamplesPerPixel = bitmap.ChannelCount() == 1 ? 1 : 3;
    plain.SetOrientation(params.EXIF_Orientation > 0 ? params.EXIF_Orientation : params.TIFF_Orientation);
    if (plain.BitsPerSample != params.BitsPerSample || plain.SamplesPerPixel != params.SamplesPerPixel)
        params.AssignCompressionInfo(plain);

    if (!params.EXIF_Bitmap.IsEmpty()) {
        const QSize size = FitSizeKeepAspect({bitmap.Width(), bitmap.Height()}, {160, 160});
        io.UpdateEXIFThumbnail(size.width(), size.height(), rfFastLinear);
        params.EXIF_Bitmap.RemoveAlphaChannel(true, WhiteRGB);
        ApplyOrientation(params.EXIF_Bitmap, params.TIFF_Orientation);
    }
    if (params.EXIF_ExifImageWidth != 0) {
        params.EXIF_ExifImageWidth = bitmap.Width();
        params.EXIF_ExifImageHeight = bitmap.Height();
    }
    // Cameras and editors keep previews of their own in these.
    params.EXIF_MakerNote = {};
    params.TIFF_PhotoshopImageResources.clear();
    params.TIFF_PhotoshopImageSourceData.clear();
    params.SetXMP_Info(WithoutThumbnails(params.XMP_Info));
    constexpr uint8_t JpegComment = 0xFE;
    std::erase_if(params.JPEG_MarkerList, [](const TJpegMarker& marker) { return marker.Type != JpegComment; });
}

void SaveViewerImage(TDavadOvIO& io, const QString& filePath) {
    // Only these keep the transparency; the others get the picture as it looks on white.
    constexpr TIOFileType KeepAlpha[] = {ioPNG, ioHDP};
    const TIOFileType type = FileTypeOfName(filePath);
    const bool flattens = io.IEBitmap().HasAlphaChannel() && std::ranges::count(KeepAlpha, type) == 0;
    // The viewer keeps a palette as read, which these cannot store: they get its colours.
    const bool widens = io.IEBitmap().PixelFormat() == ie8p && (type == ioHDP || type == ioDICOM);
    TDavadOvIO saver(flattens || widens ? nullptr : &io.IEBitmap());
    saver.Params = io.Params;
    saver.OnProgress = io.OnProgress;
    if (flattens || widens)
        saver.IEBitmap() = widens ? io.IEBitmap().Converted(ie24RGB) : io.IEBitmap();
    if (flattens)
        saver.IEBitmap().RemoveAlphaChannel(true, WhiteRGB);
    if (!saver.SaveToFile(filePath))
        throw EFileError(saver.LastError());
}
