#include "image/io/DesktopThumbnail.h"

#include "base/Paths.h"
#include "image/core/bitmap/Resample.h"
#include "image/io/FormatDetection.h"
#include "image/io/video/VideoPages.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

constexpr int LeastWidth = 10;

/// By the Thumbnail Managing Standard of freedesktop.org, the largest first.
TIEBitmap FindThumbnail(const QFileInfo& file) {
    const QByteArray address = QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded();
    const QString name = QCryptographicHash::hash(address, QCryptographicHash::Md5).toHex();
    const QString cache = UserFolder(QStandardPaths::GenericCacheLocation);
    for (const char* size : {"xx-large", "x-large", "large", "normal"}) {
        TDavadOvIO stored;
        if (!stored.LoadFromFile(QStringLiteral("%1/thumbnails/%2/%3.png").arg(cache, size, name)))
            continue;
        const QString time = stored.Params.PNG_TextValues.value(stored.Params.PNG_TextKeys.indexOf(u"Thumb::MTime"));
        if (time.toLongLong() == file.lastModified().toSecsSinceEpoch() && stored.IEBitmap().Width() >= LeastWidth)
            return std::move(stored.IEBitmap());
    }
    throw EFileError("The desktop has no thumbnail of the file.");
}

} // namespace

bool LoadThumbnailFromExplorer(TDavadOvIO& io, const QString& fileName, QSize desired) {
    return io.Perform([&](TProgressRec&) {
        TIEBitmap thumbnail = FindThumbnail(QFileInfo(fileName));
        if (!desired.isEmpty() && (thumbnail.Width() > desired.width() || thumbnail.Height() > desired.height()))
            Resample(thumbnail, desired.width(), desired.height(), rfFastLinear, true);
        const TIOFileType type = DetectFileFormat(fileName, false);
        io.DeliverNew(std::move(thumbnail), fileName, type != ioUnknown ? type : VideoTypeOfName(fileName));
    });
}
