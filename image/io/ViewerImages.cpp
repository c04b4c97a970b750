#include "image/io/ViewerImages.h"

#include "base/MappedFile.h"
#include "base/ZipReader.h"
#include "image/io/FileFormats.h"

#include <QFileInfo>

namespace {

bool IsIWorkPackage(const QString& filePath) {
    const QString extension = QFileInfo(filePath).suffix().toLower();
    return extension == u"pages" || extension == u"key";
}

QByteArray IWorkThumbnail(const QString& filePath) {
    const TMappedFile package(filePath);
    return TZipReader(package.Bytes()).Read(QStringLiteral("QuickLook/Thumbnail.jpg"));
}

} // namespace

void ApplyViewerImageSettings() {
    GetGlobalImageSettings().DefaultResampleFilter = rfBicubic;
    GetGlobalImageSettings().EnableCMS = true;
}

void OpenViewerImage(TDavadOvIO& io, const QString& filePath) {
    if (!(IsIWorkPackage(filePath) ? io.LoadFromBuffer(AsBytes(IWorkThumbnail(filePath)), ioJPEG)
                                   : io.LoadFromFile(filePath)))
        throw EFormatError(io.LastError());
}

void SaveViewerImage(TDavadOvIO& io, const QString& filePath) {
    const bool flattens = io.IEBitmap().HasAlphaChannel() && FileTypeOfName(filePath) != ioPNG;
    TDavadOvIO saver(flattens ? nullptr : &io.IEBitmap());
    saver.Params = io.Params;
    saver.OnProgress = io.OnProgress;
    if (flattens) {
        saver.IEBitmap() = io.IEBitmap();
        saver.IEBitmap().RemoveAlphaChannel(true, WhiteRGB);
    }
    if (!saver.SaveToFile(filePath))
        throw EFileError(saver.LastError());
}
