#include "image/io/ViewerImages.h"

#include "base/MappedFile.h"
#include "base/ZipReader.h"
#include "image/core/Settings.h"
#include "image/core/bitmap/Orientation.h"
#include "image/core/bitmap/Resample.h"
#include "image/io/FileFormats.h"
#include "image/io/FormatDetection.h"
#include "image/io/MultiImageIO.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool IsIWorkPackage(const QString& filePath) {
    const QString extension = QFileInfo(filePath).suffix().toLower();
    return extension == u"pages" || extension == u"key";
}

QByteArray IWorkThumbnail(TBytes package) {
    return TZipReader(package).Read(QStringLiteral("QuickLook/Thumbnail.jpg"));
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
    // One mapping serves the package test, the format's detection and the reader.
    const TMappedFile file(filePath);
    OpenViewerImage(io, filePath, file.Bytes());
}

void OpenViewerImage(TDavadOvIO& io, const QString& filePath, TBytes file) {
    io.Params.RAW_UseCameraWB = true;
    if (!(IsIWorkPackage(filePath) ? io.LoadFromBuffer(AsBytes(IWorkThumbnail(file)), ioJPEG)
                                   : io.LoadFromMappedFile(file, filePath, FormatToRead(file, filePath))))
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
    // A thumbnail that could not be read cannot follow the edits.
    params.EXIF_StoredThumbnail.clear();
    // Cameras and editors keep previews of their own in these.
    params.EXIF_MakerNote = {};
    params.TIFF_PhotoshopImageResources.clear();
    params.TIFF_PhotoshopImageSourceData.clear();
    params.SetXMP_Info(WithoutThumbnails(params.XMP_Info));
    constexpr uint8_t JpegComment = 0xFE;
    std::erase_if(params.JPEG_MarkerList, [](const TJpegMarker& marker) { return marker.Type != JpegComment; });
}

namespace {

/// The formats whose writers keep an alpha channel, by the extension that each saves with. The others get the
/// picture as it looks on white.
constexpr QStringView KeepAlpha[] = {u"png", u"svg", u"hdp", u"tiff", u"targa", u"psd", u"jp2",
                                     u"j2k", u"ico", u"gif", u"webp", u"xcf",   u"psb", u"miff",
                                     u"sgi", u"dds", u"mng", u"ptif", u"tiff64"};

/// These hold a pixel as wholly transparent or wholly opaque.
constexpr QStringView OnlyHoles[] = {u"gif"};

/// Formats among those of outside libraries whose files hold frames.
constexpr QStringView Animated[] = {u"webp"};

bool IsIn(std::span<const QStringView> list, const TIEFileFormatInfo* format) {
    return format && std::ranges::count(list, QStringView(format->SuitableExtension)) > 0;
}

/// A half-transparent pixel becomes what it is nearest to.
void ToHoles(TIEBitmap& alpha) {
    for (int y = 0; y < alpha.Height(); ++y) {
        for (uint8_t& level : std::span(alpha.ScanLine(y), size_t(alpha.Width())))
            level = level < 128 ? 0 : 255;
    }
}

/// PostScript by these names is one picture of its own size, to be placed in documents.
bool IsEncapsulatedName(const QString& filePath) {
    constexpr QStringView Names[] = {u"eps", u"epsf", u"epsi", u"epi", u"ept"};
    return std::ranges::count(Names, QStringView(QFileInfo(filePath).suffix().toLower())) > 0;
}

/// What a picture must lose or gain to be saved in a format.
struct TSaveFit {
    bool Flattens = false;
    bool Holes = false;
    bool Widens = false;

    TSaveFit(const TIEBitmap& shown, const TIEFileFormatInfo* format) {
        const TIOFileType type = format ? format->FileType : ioUnknown;
        const TIEBitmap* alpha = shown.AlphaChannelOpt();
        const bool hasAlpha = alpha && !alpha->Full();
        Flattens = hasAlpha && !IsIn(KeepAlpha, format);
        Holes = hasAlpha && !Flattens && IsIn(OnlyHoles, format);
        // The viewer keeps a palette as read, which these cannot store: they get its colours.
        Widens = shown.PixelFormat() == ie8p && (type == ioHDP || type == ioDICOM);
    }

    bool Copies() const { return Flattens || Holes || Widens; }

    void Apply(TIEBitmap& bitmap) const {
        if (Widens)
            bitmap = bitmap.Converted(ie24RGB);
        if (Flattens)
            bitmap.RemoveAlphaChannel(true, WhiteRGB);
        if (Holes)
            ToHoles(bitmap.AlphaChannel());
    }
};

} // namespace

bool HoldsPages(const QString& filePath) {
    constexpr TIOFileType Paged[] = {ioTIFF, ioGIF, ioICO, ioDCX, ioPDF, ioPS};
    const TIEFileFormatInfo* format = FindFileFormatInfo(FileTypeOfName(filePath));
    if (!format || !format->WriteFunction || IsEncapsulatedName(filePath))
        return false;
    return std::ranges::count(Paged, format->FileType) > 0 || IsIn(Animated, format);
}

void SaveViewerImage(TDavadOvIO& io, const QString& filePath) {
    const TIEFileFormatInfo* format = FindFileFormatInfo(FileTypeOfName(filePath));
    const TIEBitmap& shown = io.IEBitmap();
    const TSaveFit fit(shown, format);
    TDavadOvIO saver(fit.Copies() ? nullptr : &io.IEBitmap());
    saver.Params = io.Params;
    saver.Params.PS_Encapsulated = IsEncapsulatedName(filePath);
    const auto& settings = GetGlobalImageSettings();
    const bool isDefaultResolution = (saver.Params.DpiX <= 0 || saver.Params.DpiX == settings.DefaultDPIX) &&
                                     (saver.Params.DpiY <= 0 || saver.Params.DpiY == settings.DefaultDPIY);
    if (saver.Params.PS_Encapsulated && !saver.Params.HasOwnResolution && isDefaultResolution) {
        // A picture that states no size is placed with a point a pixel, as documents show such pictures.
        constexpr int PointsPerInch = 72;
        saver.Params.DpiX = PointsPerInch;
        saver.Params.DpiY = PointsPerInch;
    }
    if (io.Params.ImageCount > 1) {
        // One page of several is a file of its own.
        saver.Params.TIFF_PageNumber = -1;
        saver.Params.TIFF_PageCount = -1;
    }
    saver.OnProgress = io.OnProgress;
    if (fit.Copies()) {
        saver.IEBitmap() = shown;
        fit.Apply(saver.IEBitmap());
    }
    if (!saver.SaveToFile(filePath))
        throw EFileError(saver.LastError());
}

std::unique_ptr<TDavadOvIO> OpenDeepPicture(const TDavadOvIO& shown, int page, const QString& sourcePath,
                                            const QString& filePath) {
    constexpr TIOFileType Deep[] = {ioTIFF, ioPSD, ioPNG};
    const bool isDeepColor = shown.Params.BitsPerSample == 16 && shown.Params.SamplesPerPixel >= 3;
    if (!isDeepColor || std::ranges::count(Deep, FileTypeOfName(filePath)) == 0)
        return nullptr;
    auto deep = std::make_unique<TDavadOvIO>();
    deep->Params.ImageIndex = page;
    // As stored: its profile is not applied, and so it is embedded. It stands as the picture on show does.
    deep->Params.IsNativePixelFormat = true;
    deep->Params.EnableAdjustOrientation = shown.Params.EnableAdjustOrientation;
    OpenViewerImage(*deep, sourcePath);
    if (deep->IEBitmap().PixelFormat() != ie48RGB)
        return nullptr;
    deep->OnProgress = shown.OnProgress;
    return deep;
}

void SaveViewerPages(const QString& sourcePath, TDavadOvIO& shown, int shownIndex, bool isEdited,
                     const QString& filePath) {
    const TIEFileFormatInfo* format = FindFileFormatInfo(FileTypeOfName(filePath));
    TDavadOvMIO pages;
    pages.OnProgress = shown.OnProgress;
    // Pages of 16-bit colour go into a TIFF file as they are stored, with their profiles.
    pages.NativePixelFormat =
        shown.Params.BitsPerSample == 16 && shown.Params.SamplesPerPixel >= 3 && format && format->FileType == ioTIFF;
    pages.AdjustOrientation = shown.Params.EnableAdjustOrientation;
    if (!pages.LoadFromFileFormat(sourcePath, shown.Params.FileType))
        throw EFormatError(pages.LastError());
    if (isEdited && shownIndex >= 0 && shownIndex < pages.ImageCount()) {
        // The first page's parameters are those that the picture was opened with; any other keeps its own.
        if (shownIndex == 0)
            *pages.GetParams(0) = shown.Params;
        pages.SetIEBitmap(shownIndex, shown.IEBitmap());
    }
    pages.OnSavePage = [format](TIEBitmap& page) {
        // An icon holds pictures of at most this side; a larger page is made to fit.
        constexpr int MaxIconSide = 256;
        const QSize size(page.Width(), page.Height());
        if (format && format->FileType == ioICO && std::max(size.width(), size.height()) > MaxIconSide) {
            const QSize fitted = FitSizeKeepAspect(size, {MaxIconSide, MaxIconSide});
            page = Resampled(page, fitted.width(), fitted.height(), GetGlobalImageSettings().DefaultResampleFilter);
        }
        TSaveFit(page, format).Apply(page);
    };
    if (!pages.SaveToFileFormat(filePath, format ? format->FileType : ioUnknown))
        throw EFileError(pages.LastError());
}
